// Item kinds, their names and the level table.
#include <gtest/gtest.h>

#include "puzzle/box_type.h"
#include "puzzle/common_handle.h"

// The names are also used as the last part of material and picture paths, so a renamed kind would
// change those paths too. The number 16 for E3 fits six letters to a number: two full sets of six,
// then E as the fifth letter, 12 + 4.
TEST(BoxType, NamesFollowLetterAndNumber) {
    struct Case {
        BoxType type;
        const char* name;
    };
    for (Case c : {Case{BoxType::A1, "A1"}, Case{BoxType::F1, "F1"}, Case{BoxType::A2, "A2"},
                   Case{BoxType::C3, "C3"}, Case{BoxType::F5, "F5"}, Case{BoxType::wA, "wA"},
                   Case{BoxType::wF, "wF"}, Case{BoxType::nont, "nont"}})
        EXPECT_EQ(BoxTypeName(c.type), c.name);
    EXPECT_EQ(static_cast<int>(BoxType::E3), 16);
    EXPECT_EQ("Materials/" + BoxTypeName(BoxType::C3), "Materials/C3");
    EXPECT_EQ("BoxPic/" + BoxTypeName(BoxType::wB), "BoxPic/wB");
}

// The expected letters follow the remainder by six: 16 leaves 4 and gives wE, 31 leaves 1 and
// gives wB. Negative values keep their sign in a C++ remainder, so -1 matches no letter and gives
// nont, while -6 leaves 0 and gives wA.
TEST(BoxType, WaitingKindFollowsTheLetter) {
    struct Case {
        int value;
        BoxType wait;
    };
    for (Case c : {Case{6, BoxType::wA}, Case{12, BoxType::wA}, Case{24, BoxType::wA}, Case{5, BoxType::wF},
                   Case{16, BoxType::wE}, Case{31, BoxType::wB}, Case{36, BoxType::wA},
                   Case{-1, BoxType::nont}, Case{-6, BoxType::wA}})
        EXPECT_EQ(WaitTypeOf(static_cast<BoxType>(c.value)), c.wait) << c.value;
}

TEST(BoxType, OnlyTheSixWaitingKindsWait) {
    struct Case {
        BoxType type;
        bool waits;
    };
    for (Case c : {Case{BoxType::wA, true}, Case{BoxType::wB, true}, Case{BoxType::wC, true},
                   Case{BoxType::wD, true}, Case{BoxType::wE, true}, Case{BoxType::wF, true},
                   Case{BoxType::A1, false}, Case{BoxType::F1, false}, Case{BoxType::F5, false},
                   Case{BoxType::nont, false}, Case{static_cast<BoxType>(-1), false}})
        EXPECT_EQ(IsWaitType(c.type), c.waits) << BoxTypeName(c.type);
}

TEST(LevelData, TheTwoPlayedLevelsAndTheTableEnds) {
    const auto& t = CommonHandle::LevelData;
    EXPECT_EQ(t[0], (std::array<std::int32_t, 3>{6, 3, 1}));
    EXPECT_EQ(t[1], (std::array<std::int32_t, 3>{83, 14, 2}));
    // A group is three items of one kind, so 83 groups make the 249 items of the second level.
    EXPECT_EQ(t[1][CommonHandle::kGroups] * 3, 249);
    EXPECT_EQ(t[38], (std::array<std::int32_t, 3>{33, 6, 24}));
    EXPECT_EQ(t[77], (std::array<std::int32_t, 3>{27, 8, 25}));
    for (const auto& row : t) {
        EXPECT_GE(row[CommonHandle::kGroups], row[CommonHandle::kKinds]); // every kind gets a triple
        // Thirty is the number of plain kinds, letters A to F times numbers 1 to 5. A row asking
        // for more could not be dealt with distinct kinds.
        EXPECT_LE(row[CommonHandle::kKinds], 30);
    }
}
