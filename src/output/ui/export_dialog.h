#pragma once

#include <QDialog>

namespace tarbek::db {
class Database;
}
namespace tarbek::app::ui {
class Messenger;
}

namespace tarbek::output::ui {

// The export dialog FileOut_frm: a help text, "実　行" that writes the day's
// race cards to tbYYMMDD.txt in the installation folder, and "戻る(&M)".
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    ExportDialog(db::Database& database, QString appFolder, QString CurKaisaibi, app::ui::Messenger& messenger,
                 QWidget* parent = nullptr);

    // The help text of Label1.
    static QString helpText();

    // The "実　行" button: writes the file, tells the outcome, closes.
    void run();

private:
    db::Database& m_database;
    QString m_appFolder;
    QString m_CurKaisaibi;
    app::ui::Messenger& m_messenger;
};

} // namespace tarbek::output::ui
