// Fields bound straight from a record's bytes, at once or kept on a tape to be
// bound later, store exactly what binding their decoded values stores: the
// same type (text, integer or NULL) and the same text, for clean, blank,
// damaged and cut-off fields alike.

#include "db/database.h"
#include "db/snapshot.h"
#include "import/record_layout.h"
#include "import/row_binder.h"
#include "import/row_tape.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;
using import::Conversion;
using import::FieldPlace;

namespace {

// The start of a place counts bytes from 1: in "xABC 012 y" the place {2, 8} covers "ABC 012 " and
// leaves out the x and the y.
struct FieldCase {
    const char* name;
    QByteArray record;
    FieldPlace place;
};

// GoogleTest finds this overload through the namespace of FieldCase, so the two must stay
// together.
void PrintTo(const FieldCase& field, std::ostream* out)
{
    *out << field.name;
}

// One column without a declared type, so that the stored type is the type
// bound; typeof and hex show both exactly.
class BoundFields : public ::testing::TestWithParam<FieldCase> {
protected:
    // A failed ASSERT returns from SetUp at once, and GoogleTest then skips the test body, so no
    // test runs on a database that was not set up.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString path = m_folder.filePath(QStringLiteral("fields.db"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        m_database.open(path);
        m_database.execute(QStringLiteral("CREATE TABLE bound (way TEXT, value)"));
    }

    // Gives type and content as one string, so a single comparison covers both. The integer 123
    // reads "integer:313233", since hex works on the digits as text; NULL reads "null:" and an
    // empty text "text:", which tells the two apart although hex is empty for both.
    QString stored(const QString& way)
    {
        const db::Snapshot row = m_database.query(
            QStringLiteral("SELECT typeof(value) || ':' || hex(value) AS stored FROM bound WHERE way = ?"), {way});
        return row.value(QStringLiteral("stored")).toString();
    }

    // Members are destroyed in reverse order, so the database object goes before the folder that
    // holds its file is removed. Keep this order.
    QTemporaryDir m_folder;
    db::Database m_database;
};

TEST_P(BoundFields, StoreWhatTheirDecodedValueStores)
{
    const FieldCase& field = GetParam();
    db::Statement& insert = m_database.prepared(QStringLiteral("INSERT INTO bound VALUES (?, ?)"));
    // This row is the reference: the field is decoded to a value first and then bound. The other
    // two ways are compared with it, not with fixed results.
    db::bindAndExec(insert, {QStringLiteral("decoded"), import::fieldValue(field.record, field.place)});

    import::RowBinder row(insert);
    row.text(QStringLiteral("bytes"));
    row.field(field.record, field.place);
    row.exec();

    import::RowTape tape;
    // The two zeros differ in meaning: beginRow takes the number of a statement, which the tape
    // only hands back through statementOf, while exec takes the index of the row on the tape.
    tape.beginRow(0);
    tape.text(QStringLiteral("tape"));
    tape.field(field.record, field.place);
    tape.exec(0, insert);

    EXPECT_EQ(stored(QStringLiteral("bytes")), stored(QStringLiteral("decoded")));
    EXPECT_EQ(stored(QStringLiteral("tape")), stored(QStringLiteral("decoded")));
}

QByteArray bytes(const char* text)
{
    return QByteArray(text);
}

// The places reach beyond clean data on purpose. {1, 2} on "A\x93\x8c" keeps the lead byte 0x93
// but not its trail byte, {2, 5} on "ABC" finds only "BC", and {5, 3} on "AB" finds nothing.
// bytes() stops at a zero byte, so a case holding one needs another way to build its record.
INSTANTIATE_TEST_SUITE_P(
    Fields, BoundFields,
    ::testing::Values(FieldCase{"ascii text", bytes("xABC 012 y"), {2, 8, Conversion::Text}},
                      FieldCase{"ascii trimmed", bytes("x  AB C  y"), {2, 8, Conversion::Trimmed}},
                      FieldCase{"kanji and blanks", bytes("\x93\x8c\x8b\x9e  "), {1, 6, Conversion::Trimmed}},
                      FieldCase{
                          "full-width blank stays", bytes(" \x81\x40\x93\x8c\x81\x40 "), {1, 8, Conversion::Trimmed}},
                      FieldCase{"all blank trimmed", bytes("      "), {1, 6, Conversion::Trimmed}},
                      FieldCase{"all blank text", bytes("      "), {1, 6, Conversion::Text}},
                      FieldCase{"lead byte before a blank", bytes("\x81\x20 A "), {1, 5, Conversion::Trimmed}},
                      FieldCase{"lead byte cut at the field end", bytes("A\x93\x8c"), {1, 2, Conversion::Text}},
                      FieldCase{"half-width katakana", bytes("\xb6\xc0\xb6\xc5 "), {1, 5, Conversion::Trimmed}},
                      FieldCase{"invalid byte", bytes("\xff\x80\xa0"), {1, 3, Conversion::Text}},
                      FieldCase{"extension characters", bytes("\x87\x40\xfa\x40\xfb\xfc"), {1, 6, Conversion::Text}},
                      FieldCase{"past the record end", bytes("AB"), {5, 3, Conversion::Text}},
                      FieldCase{"cut by the record end", bytes("ABC"), {2, 5, Conversion::Trimmed}},
                      FieldCase{"zero length", bytes("ABC"), {2, 0, Conversion::Text}},
                      FieldCase{"number", bytes(" 0123"), {1, 5, Conversion::Number}},
                      FieldCase{"negative number", bytes("  -45"), {1, 5, Conversion::Number}},
                      FieldCase{"blank number", bytes("    "), {1, 4, Conversion::Number}},
                      FieldCase{"damaged number", bytes("12a4"), {1, 4, Conversion::Number}},
                      FieldCase{"full-width digits", bytes("\x82\x50\x82\x51"), {1, 4, Conversion::Number}},
                      FieldCase{"absent field", bytes("ABC"), {1, 3, Conversion::Absent}}));

// Runs once and without a parameter, so GetParam() must not be called in this or the other TEST_F
// bodies.
TEST_F(BoundFields, NullAndEmptyStringsStoreAsQtBindsThem)
{
    db::Statement& insert = m_database.prepared(QStringLiteral("INSERT INTO bound VALUES (?, ?)"));
    import::RowBinder row(insert);
    row.text(QStringLiteral("null"));
    row.text(QString());
    row.exec();
    // After exec the same binder starts again at the first parameter, with no call in between.
    row.text(QStringLiteral("empty"));
    row.text(QStringLiteral(""));
    row.exec();
    EXPECT_EQ(stored(QStringLiteral("null")), "null:");
    EXPECT_EQ(stored(QStringLiteral("empty")), "text:");
}

TEST_F(BoundFields, ATapeKeepsEachRowsValuesApartAndStoresThemInTheirOrder)
{
    db::Statement& insert = m_database.prepared(QStringLiteral("INSERT INTO bound VALUES (?, ?)"));
    import::RowTape tape;
    // Any number would do for 7; the point is that statementOf returns it unchanged. The tape
    // holds no statement itself, so the caller passes one to exec.
    tape.beginRow(7);
    tape.text(QStringLiteral("null"));
    tape.text(QString());
    tape.beginRow(7);
    tape.text(QStringLiteral("empty"));
    tape.text(QStringLiteral(""));
    tape.beginRow(7);
    tape.text(QStringLiteral("real"));
    tape.real(2.5);
    tape.beginRow(7);
    tape.text(QStringLiteral("kanji"));
    tape.field(QByteArray("\x93\x8c\x8b\x9e"), FieldPlace{1, 4, Conversion::Text});
    ASSERT_EQ(tape.rowCount(), 4);
    for (qsizetype row = 0; row < tape.rowCount(); ++row) {
        EXPECT_EQ(tape.statementOf(row), 7);
        tape.exec(row, insert);
    }
    EXPECT_EQ(stored(QStringLiteral("null")), "null:");
    EXPECT_EQ(stored(QStringLiteral("empty")), "text:");
    EXPECT_TRUE(stored(QStringLiteral("real")).startsWith(QStringLiteral("real:")));
    EXPECT_EQ(m_database.query(QStringLiteral("SELECT value FROM bound WHERE way = 'real'")).row(0).at(0), 2.5);
    // The four CP932 bytes are two kanji, stored as six bytes of UTF-8.
    EXPECT_EQ(stored(QStringLiteral("kanji")), "text:E69DB1E4BAAC");
}

// SQLite itself would run a statement with an unbound parameter, so the count has to be checked
// before it executes. The binder knows its statement and refuses a surplus value as it is bound,
// but a missing one only at exec. The tape accepts any count while recording and refuses both rows
// at exec. No part of a refused row may reach the table.
TEST_F(BoundFields, ARowWithTooFewOrTooManyValuesIsRefused)
{
    db::Statement& insert = m_database.prepared(QStringLiteral("INSERT INTO bound VALUES (?, ?)"));
    import::RowBinder tooFew(insert);
    tooFew.text(QStringLiteral("few"));
    EXPECT_THROW(tooFew.exec(), db::DbError);

    import::RowBinder tooMany(insert);
    tooMany.text(QStringLiteral("many"));
    tooMany.number(1);
    EXPECT_THROW(tooMany.number(2), db::DbError);

    import::RowTape tape;
    tape.beginRow(0);
    tape.text(QStringLiteral("few"));
    tape.beginRow(0);
    tape.text(QStringLiteral("many"));
    tape.number(1);
    tape.number(2);
    EXPECT_THROW(tape.exec(0, insert), db::DbError);
    EXPECT_THROW(tape.exec(1, insert), db::DbError);
    EXPECT_EQ(m_database.query(QStringLiteral("SELECT count(*) AS rows FROM bound")).value(QStringLiteral("rows")), 0);
}

} // namespace
