// The error boxes and the ways a procedure goes on after one.
#include <QStringList>
#include <stdexcept>

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/ErrorHandling.h"

namespace {

class ErrorHandlingTest : public LanekeepTest {
protected:
    // Names of the steps that ran, in order, so a test can see which ones a failure skipped.
    QStringList steps;
    // Throws an AppError with the given number; only NoCurrentRecord takes its own description,
    // and every other number is described as "Overflow".
    void fail(int number) {
        throw AppError(number, number == ErrNum::NoCurrentRecord
                                   ? AppError::noCurrentRecord().description()
                                   : QStringLiteral("Overflow"));
    }
};

// The whole text expected from the common box for error 6, with the module passed exactly as
// given, trailing dot included, and the support line last.
const QString CommonOverflowBox = QStringLiteral(
    "Error Number: 6\n"
    "Error: Overflow\n"
    "Module: frmEvent, Add_Event.\n"
    "If this persists, please send email to support@lanekeep.org with this error information.");

TEST_F(ErrorHandlingTest, CarryOnShowsTheCommonBoxThenRunsTheNextStep) {
    dialogs_->expectBox("Database Error");
    ErrorScope err("frmEvent, Add_Event.");
    // A step that throws returns false at once, so "never" is not recorded; the next call still
    // runs and returns true.
    EXPECT_FALSE(err([&] {
        steps << "first";
        fail(ErrNum::Overflow);
        steps << "never";
    }));
    EXPECT_TRUE(err([&] { steps << "second"; }));
    EXPECT_EQ(steps, QStringList({"first", "second"}));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.text, CommonOverflowBox);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    // failed() and lastError() keep the first failure even after a later step succeeds.
    EXPECT_TRUE(err.failed());
    EXPECT_EQ(err.lastError()->number(), 6);
}

TEST_F(ErrorHandlingTest, RetryTriesAMissingRecordAgainInSilence) {
    ErrorScope err("frmGame, Save_Game.");
    int tries = 0;
    // A NoCurrentRecord failure is run again with no box: the first try throws and the second
    // succeeds, so tries ends at 2.
    EXPECT_TRUE(err.retry([&] {
        if (++tries < 2)
            fail(ErrNum::NoCurrentRecord);
    }));
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(ErrorHandlingTest, RetryIsBoundedThenShowsTheBoxAndCarriesOn) {
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Error Number: 3021");
    ErrorScope err("frmGame, Save_Game.");
    int tries = 0;
    // A step that keeps failing is tried RetryBound times, then the 3021 box is shown and false is
    // returned, yet the scope carries on.
    EXPECT_FALSE(err.retry([&] {
        ++tries;
        fail(ErrNum::NoCurrentRecord);
    }));
    EXPECT_EQ(tries, ErrorScope::RetryBound);
    EXPECT_TRUE(err([&] { steps << "next"; }));
    EXPECT_EQ(steps, QStringList({"next"}));
}

TEST_F(ErrorHandlingTest, RetryDoesNotRepeatOtherErrors) {
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Error Number: 6");
    ErrorScope err("frmGame, Save_Game.");
    int tries = 0;
    // Only NoCurrentRecord is retried: an Overflow is boxed after a single try.
    err.retry([&] {
        ++tries;
        fail(ErrNum::Overflow);
    });
    EXPECT_EQ(tries, 1);
}

TEST_F(ErrorHandlingTest, LeaveSkipsEveryLaterStep) {
    dialogs_->expectBox("Database Error");
    // With Leave, after the first failure every later call, retry included, returns false without
    // running its step, and the program is not ended.
    ErrorScope err("modLKPReports, Write_Report.", ErrorScope::Variant::Leave);
    err([&] { steps << "header"; });
    err([&] { fail(ErrNum::Overflow); });
    EXPECT_FALSE(err([&] { steps << "body"; }));
    EXPECT_FALSE(err.retry([&] { steps << "copy"; }));
    EXPECT_EQ(steps, QStringList({"header"}));
    EXPECT_FALSE(dialogs_->programEnded());
}

TEST_F(ErrorHandlingTest, EndShowsTheBoxThenEndsTheProgram) {
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Globals, Check_Null.");
    // With End, the box is shown and the program is marked ended and failed; later steps do not
    // run.
    ErrorScope err("LKP Globals, Check_Null.", ErrorScope::Variant::End);
    err([&] { fail(ErrNum::InvalidUseOfNull); });
    EXPECT_TRUE(dialogs_->programEnded());
    EXPECT_TRUE(dialogs_->programFailed());
    EXPECT_FALSE(err([&] { steps << "after"; }));
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(ErrorHandlingTest, AHandlerForOneNumberReplacesTheBoxForThatNumberOnly) {
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Error Number: 6");
    ErrorScope err("frmFrame, Add_Frame");
    QList<int> handled;
    // The handler takes the place of the box for 3021 alone, so the one expected box is the one
    // for the Overflow (6).
    err.onError(ErrNum::NoCurrentRecord, [&](const AppError& e) { handled << e.number(); });
    err([&] { fail(ErrNum::NoCurrentRecord); });
    err([&] { fail(ErrNum::Overflow); });
    EXPECT_EQ(handled, QList<int>({3021}));
}

TEST_F(ErrorHandlingTest, AnUnforeseenFailureIsReportedLikeAnyError) {
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: frmEvent, Add_Event.");
    ErrorScope err("frmEvent, Add_Event.");
    // An exception that is not an AppError still brings up the box naming the module, and later
    // steps still run.
    err([] { throw std::runtime_error("bad alloc"); });
    EXPECT_TRUE(err([&] { steps << "next"; }));
}

TEST_F(ErrorHandlingTest, TheVariantBoxesReadExactly) {
    // The queued answers are given in order: Retry to the first box, the default to the second and
    // Cancel to the third.
    dialogs_->expectBox("Database Error", MsgAnswer::Retry)
        .expectBox("Database Error")
        .expectBox("Cancelled - Open File", MsgAnswer::Cancel);
    EXPECT_EQ(ErrorBox::showRetryCancel("frmFrame, Add_Frame"), MsgAnswer::Retry);
    ErrorBox::showReturn("frmSearchEvents, cmdSearch_Click");
    EXPECT_EQ(ErrorBox::showCancelledDialog(), MsgAnswer::Cancel);

    const auto boxes = dialogs_->messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text,
              "New record could not be added or updated.\n"
              "This could be due to timing. Click Retry to attempt to add the record again.\n"
              "Click Cancel to return to the previous screen.\n"
              "Debug Information: Module - frmFrame, Add_Frame");
    EXPECT_EQ(boxes[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes[1].text,
              "Record could not be retrieved.\n"
              "This could be due to timing.\n"
              "Click OK to return to the previous screen.\n"
              "Debug Information: Module - frmSearchEvents, cmdSearch_Click");
    EXPECT_EQ(boxes[1].buttons, MsgButtons::OK);
    EXPECT_EQ(boxes[1].icon, MsgIcon::None);
    EXPECT_EQ(boxes[2].text, "No file was selected.");
    // The cancelled-file box offers Retry and Cancel, although its text asks for no choice.
    EXPECT_EQ(boxes[2].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(boxes[2].icon, MsgIcon::None);
}

TEST_F(ErrorHandlingTest, TheImportsBoxLacksTheSupportLine) {
    const AppError e(53, QStringLiteral("File not found"));
    // Passing false leaves out the support line that the common box ends with.
    EXPECT_EQ(ErrorBox::commonText(e, "frmSyncPDA, ReadCDBEvents.", false),
              "Error Number: 53\nError: File not found\nModule: frmSyncPDA, ReadCDBEvents.");
}

}  // namespace
