// The window's geometry rules, without a display: the frame a window system reports, on
// screens of any scale, gives the client size, the outer height and the client area's place,
// and one look at the framed window gives the correction.
#include "window/window_geometry.h"

#include <gtest/gtest.h>

namespace {

constexpr QPoint Place(279, 154);
constexpr int ClientWidth = 241;
constexpr int Compact = 128, CompactNeeds = 97;
constexpr int Expanded = 208, ExpandedNeeds = 174;

struct FrameCase {
  const char* name;
  QMargins screenFrame;  // left, top, right, bottom in screen pixels
  qreal scale;
  int compactOuter, compactClient;
  int expandedOuter, expandedClient;
  QPoint clientPlace;
};

void PrintTo(const FrameCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const FrameCase FrameCases[] = {
    {"no_frame", {0, 0, 0, 0}, 1, 128, 128, 208, 208, {279, 154}},
    {"caption_19_frames_3", {3, 22, 3, 3}, 1, 128, 103, 208, 183, {282, 176}},
    {"thin_frame_20_1", {1, 20, 1, 1}, 1, 128, 107, 208, 187, {280, 174}},
    {"frame_31_exactly_leaves_97", {2, 29, 2, 2}, 1, 128, 97, 208, 177, {281, 183}},
    {"caption_37_grows_both", {0, 37, 0, 0}, 1, 134, 97, 211, 174, {279, 191}},
    {"caption_41_grows_both", {0, 41, 0, 0}, 1, 138, 97, 215, 174, {279, 195}},
    {"caption_37_at_scale_1_5", {0, 37, 0, 0}, 1.5, 128, 103, 208, 183, {279, 179}},
    {"caption_60_at_scale_1_5_grows", {0, 60, 0, 0}, 1.5, 137, 97, 214, 174, {279, 194}},
    {"thin_frame_at_scale_2", {1, 20, 1, 1}, 2, 128, 118, 208, 198, {280, 164}},
    {"caption_41_at_scale_2", {0, 41, 0, 0}, 2, 128, 108, 208, 188, {279, 175}},
};

class FrameRules : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameRules, GiveOuterHeightsClientSizesAndThePlace) {
  const FrameCase& row = GetParam();
  WindowGeometry geometry(Place, ClientWidth);
  geometry.SetFrame(row.screenFrame, row.scale);

  geometry.SetOuterHeight(Compact, CompactNeeds);
  EXPECT_EQ(geometry.OuterHeight(), row.compactOuter);
  EXPECT_EQ(geometry.ClientSize(), QSize(ClientWidth, row.compactClient));
  EXPECT_GE(geometry.ClientSize().height(), CompactNeeds);

  geometry.SetOuterHeight(Expanded, ExpandedNeeds);
  EXPECT_EQ(geometry.OuterHeight(), row.expandedOuter);
  EXPECT_EQ(geometry.ClientSize(), QSize(ClientWidth, row.expandedClient));
  EXPECT_GE(geometry.ClientSize().height(), ExpandedNeeds);

  EXPECT_EQ(geometry.ClientPlace(), row.clientPlace);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameRules, ::testing::ValuesIn(FrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& Info) {
                           return Info.param.name;
                         });

TEST(FrameRules, AnOuterHeightNoModeNeedsIsKeptWhateverTheFrame) {
  WindowGeometry geometry(Place, ClientWidth);
  geometry.SetFrame({0, 41, 0, 0}, 1);
  geometry.SetOuterHeight(60, 0);
  EXPECT_EQ(geometry.OuterHeight(), 60);
  EXPECT_EQ(geometry.ClientSize().height(), 19);
}

// What one look at the framed window calls for.
enum class Verdict { AtItsPlace, Correct, NotPlacedYet };

struct CorrectionCase {
  const char* name;
  QMargins screenFrame;
  qreal scale;
  QPoint asked;        // where the client area was asked to go, 96-dpi pixels
  QPointF seenClient;  // where it was seen once framed, 96-dpi pixels
  Verdict verdict;
  QPoint correction;  // where the client area is asked to go, for Correct
};

void PrintTo(const CorrectionCase& Case, std::ostream* Stream) { *Stream << Case.name; }

const CorrectionCase CorrectionCases[] = {
    // The window manager kept the client area where it was asked, inside the frame it said.
    {"placed_as_asked", {1, 20, 1, 1}, 1, {280, 174}, {280, 174}, Verdict::AtItsPlace, {}},
    // It said nothing before the map, so the client area was asked to go to the outer corner.
    {"frame_learned_once_framed",
     {2, 29, 2, 2},
     1,
     {279, 154},
     {279, 154},
     Verdict::Correct,
     {281, 183}},
    // It put its frame, not the client area, where the client area was asked to go.
    {"frame_put_where_the_client_was_asked",
     {1, 20, 1, 1},
     1,
     {280, 174},
     {281, 194},
     Verdict::Correct,
     {279, 154}},
    {"frame_put_where_asked_at_scale_2",
     {1, 20, 1, 1},
     2,
     {280, 164},
     {280.5, 174},
     Verdict::Correct,
     {279, 154}},
    // Half a 96-dpi pixel is one screen pixel at scale 2: rounding, not misplacement.
    {"half_a_pixel_off_at_scale_2",
     {1, 20, 1, 1},
     2,
     {280, 164},
     {280, 164},
     Verdict::AtItsPlace,
     {}},
    // Framed at the screen's corner, before the window manager moves the frame to its place.
    {"framed_before_it_is_placed",
     {0, 41, 0, 0},
     1,
     {279, 195},
     {0, 41},
     Verdict::NotPlacedYet,
     {}},
    // Placed by the window manager's own rules, or moved by the user: left where it is.
    {"placed_elsewhere", {0, 37, 0, 0}, 1, {279, 191}, {500, 400}, Verdict::NotPlacedYet, {}},
};

class Correction : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(Correction, IsTakenOnlyFromAWindowPlacedAsAsked) {
  const CorrectionCase& row = GetParam();
  WindowGeometry geometry(Place, ClientWidth);
  geometry.SetFrame(row.screenFrame, row.scale);
  bool const atItsPlace = geometry.AtItsPlace(row.seenClient);
  bool const asAsked = geometry.PlacedAsAsked(row.seenClient, row.asked);
  EXPECT_EQ(atItsPlace, row.verdict == Verdict::AtItsPlace);
  if (row.verdict == Verdict::Correct) {
    EXPECT_TRUE(asAsked);
    EXPECT_EQ(geometry.Correction(row.seenClient, row.asked), row.correction);
  }
  if (row.verdict == Verdict::NotPlacedYet) {
    EXPECT_FALSE(asAsked);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, Correction, ::testing::ValuesIn(CorrectionCases),
                         [](const ::testing::TestParamInfo<CorrectionCase>& Info) {
                           return Info.param.name;
                         });

}  // namespace
