#include "core/change_state.h"

#include <gtest/gtest.h>

namespace vega {
namespace {

using Source = ChangeState::Source;

// What the user did last, after a table that was changed or not.
enum class Event { kSave, kStartUp, kOpenOrDrop, kPasteTable, kOtherStep };

const char* NameOf(Event event) {
  switch (event) {
    case Event::kSave:
      return "save";
    case Event::kStartUp:
      return "startUp";
    case Event::kOpenOrDrop:
      return "openOrDrop";
    case Event::kPasteTable:
      return "pasteTable";
    case Event::kOtherStep:
      return "otherStep";
  }
  return "";
}

void Happen(ChangeState& state, Event event, bool fits) {
  switch (event) {
    case Event::kSave:
      state.Saved();
      break;
    case Event::kStartUp:
      state.Restarted();
      break;
    case Event::kOpenOrDrop:
      state.Stepped(Source::kFile, fits);
      break;
    case Event::kPasteTable:
    case Event::kOtherStep:
      state.Stepped(Source::kOther, fits);
      break;
  }
}

TEST(ChangeState, WhatHappenedDecidesTheQuestionOnExit) {
  struct Case {
    Event event;
    bool changedBefore;
    bool fits;  // the step fitted the history
    bool asksOnExit;
  };
  const Case cases[] = {
      {Event::kSave, true, true, false},
      {Event::kStartUp, true, true, false},
      // An opened file over an unchanged table is on disk; over a changed
      // one the unsaved work lives on in the history.
      {Event::kOpenOrDrop, false, true, false},
      {Event::kOpenOrDrop, true, true, true},
      // Too large for the history, it empties it: the table is the file.
      {Event::kOpenOrDrop, false, false, false},
      {Event::kOpenOrDrop, true, false, false},
      // A table from the clipboard is on no disk, kept or not.
      {Event::kPasteTable, false, true, true},
      {Event::kPasteTable, false, false, true},
      {Event::kPasteTable, true, false, true},
      {Event::kOtherStep, false, true, true},
      {Event::kOtherStep, false, false, true},
      {Event::kOtherStep, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.event) << (c.changedBefore ? " over a changed table" : "")
                                    << (c.fits ? "" : ", too large for the history"));
    ChangeState state;
    if (c.changedBefore) state.Stepped(Source::kOther, true);
    ASSERT_EQ(state.Changed(), c.changedBefore);
    Happen(state, c.event, c.fits);
    EXPECT_EQ(state.Changed(), c.asksOnExit);
  }
}

TEST(ChangeState, UndoAndRedoComeBackToTheCleanPoint) {
  ChangeState state;
  state.Stepped(Source::kOther, true);
  state.Stepped(Source::kOther, true);
  state.Saved();
  state.Undone();
  EXPECT_TRUE(state.Changed());
  state.Undone();
  EXPECT_TRUE(state.Changed());
  state.Redone();
  state.Redone();
  EXPECT_FALSE(state.Changed());
  state.Redone();  // past it, as redo of a step undone before the save is
  EXPECT_TRUE(state.Changed());
}

TEST(ChangeState, AStepAfterUndoLosesTheCleanPointBeyondIt) {
  ChangeState state;
  state.Stepped(Source::kOther, true);
  state.Saved();
  state.Undone();
  state.Stepped(Source::kOther, true);  // the saved step can no longer be redone
  EXPECT_TRUE(state.Changed());
  state.Undone();
  EXPECT_TRUE(state.Changed());
}

TEST(ChangeState, ForgettingTheOldestStepsKeepsOrLosesTheCleanPoint) {
  ChangeState kept;
  kept.Stepped(Source::kOther, true);
  kept.Saved();
  kept.Stepped(Source::kOther, true);
  kept.Forgot(1);  // the clean point is the oldest step left
  kept.Undone();
  EXPECT_FALSE(kept.Changed());

  ChangeState lost;
  lost.Stepped(Source::kOther, true);
  lost.Stepped(Source::kOther, true);
  lost.Forgot(1);  // the start, where the table was clean, is gone
  lost.Undone();
  EXPECT_TRUE(lost.Changed());
}

}  // namespace
}  // namespace vega
