#pragma once

#include "rating/user_marks.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace tarbek::db {
class Database;
}

namespace tarbek::rating::ui {

// The customisation dialog frmCustam "指数カスタマイズ": the rank (Ａ–Ｄ or
// none) and the points of one horse, jockey, trainer or sire. It is given
// MyKubun, MyCode and MyName and leaves the chosen rank in MyRank.
class CustomisationDialog : public QDialog {
    Q_OBJECT

public:
    CustomisationDialog(db::Database& database, CustomisationValues& values, QWidget* parent = nullptr);

    // Closing without "更新" (Esc, the window manager) is a cancel.
    void reject() override;

private:
    void chooseRank(int rank);
    void update();

    db::Database& m_database;
    Customisation m_customisation;
    QButtonGroup* m_ranks;
    QLineEdit* m_points;
};

// Shows the dialog modally, centred on the screen, and returns MyRank.
int showCustomisationDialog(db::Database& database, CustomisationValues& values, QWidget* parent = nullptr);

} // namespace tarbek::rating::ui
