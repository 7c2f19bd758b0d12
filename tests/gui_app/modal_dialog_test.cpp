// The helper that answers modal dialogs fails the test at once, and never
// leaves it waiting, when the dialog it expects does not behave.

#include "support_gui/modal_dialog.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using tarbek::test::answerModalDialog;
using tarbek::test::expectNoModalDialog;

namespace {

// Looks for a part of the message only, so the wording around it can change without failing the
// tests.
bool contains(const ::testing::TestPartResult& failure, const char* text)
{
    return std::string(failure.message()).find(text) != std::string::npos;
}

TEST(ModalDialogAnswer, TheAnswerEndsTheDialogsLoop)
{
    QDialog dialog;
    int result = -1;
    const auto accept = [](QWidget& shown) { static_cast<QDialog&>(shown).accept(); };
    EXPECT_TRUE(answerModalDialog([&] { result = dialog.exec(); }, accept));
    // Accepted can only come from the answer, since the dialog closes with Rejected when it is
    // merely closed.
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST(ModalDialogAnswer, AnActionWithoutADialogFailsAsSoonAsItReturns)
{
    bool answered = true;
    // The macro passes only if the statement causes exactly one non-fatal failure with this text.
    // The variable begins true, so false below is the helper's own result.
    EXPECT_NONFATAL_FAILURE(answered = answerModalDialog([] {}, [](QWidget&) {}), "no modal dialog opened");
    EXPECT_FALSE(answered);
}

TEST(ModalDialogAnswer, AnActionThatWaitsWithoutADialogFailsAfterTheBound)
{
    // qWait keeps the event loop running, so the helper can notice its bound of 50 ms while the
    // action is still waiting; 300 ms leaves ample room.
    EXPECT_NONFATAL_FAILURE(answerModalDialog([] { QTest::qWait(300); }, [](QWidget&) {}, 50ms),
                            "no modal dialog within 50 ms");
}

TEST(ModalDialogAnswer, ADialogTheAnswerLeavesOpenIsClosed)
{
    QDialog dialog;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(answerModalDialog([&] { result = dialog.exec(); }, [](QWidget&) {}), "open; closed it");
    // exec() returned although the answer did nothing: the helper closed the dialog, which counts
    // as a rejection.
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalDialogAnswer, ADialogAfterTheBoundIsClosedUnanswered)
{
    QDialog dialog;
    bool answered = false;
    // The dialog opens after about 200 ms, some 150 ms after the bound of 50 ms has been reported.
    const auto late = [&] {
        QTest::qWait(200);
        dialog.exec();
    };
    ::testing::TestPartResultArray failures;
    {
        // Two failures are expected here, more than EXPECT_NONFATAL_FAILURE accepts, so they are
        // collected by hand. The reporter is removed at the end of the block; the checks after it
        // would otherwise be caught as well and never fail the test.
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const auto answer = [&](QWidget&) { answered = true; };
        answerModalDialog(late, answer, 50ms);
    }
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(contains(failures.GetTestPartResult(0), "no modal dialog within 50 ms"));
    EXPECT_TRUE(contains(failures.GetTestPartResult(1), "came after 50 ms"));
    // A late dialog is closed without running the answer, because the test has failed by then.
    EXPECT_FALSE(answered);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(NoModalDialog, ADialogThatOpensAnywayIsClosedAndFails)
{
    QDialog dialog;
    // Without the helper closing it, exec() would wait forever; that this line returns is part of
    // the check.
    EXPECT_NONFATAL_FAILURE(expectNoModalDialog([&] { dialog.exec(); }), "opened; closed it");
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
