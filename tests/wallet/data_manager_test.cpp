// The wallet: earning and spending, the listeners of each counter, and the money text.
#include <gtest/gtest.h>

#include <climits>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/game_harness.h"
#include "wallet/data_manager.h"
#include "wallet/gold_handle.h"

using testing_support::GameHarness;

namespace {

// Stands for a panel that shows the three counters.
struct Display {
    // One entry for each time the listener is told, in order, so the tests can check both the
    // values and how often they came.
    std::vector<std::string> money;
    std::vector<int> parameter1;
    std::vector<int> parameter2;
    void OnMoney(const std::string& text) { money.push_back(text); }
    void OnParameter1(int v) { parameter1.push_back(v); }
    void OnParameter2(int v) { parameter2.push_back(v); }

    // The handlers are bound to this object, so it must stay where it is for as long as the wallet
    // may call them.
    void RegisterAll(DataManager& dm) {
        dm.RegisterMoneyChange(MyMoneyChange::Of<&Display::OnMoney>(this));
        dm.RegisterParameter1Change(MyParameter1Change::Of<&Display::OnParameter1>(this));
        dm.RegisterParameter2Change(MyParameter2Change::Of<&Display::OnParameter2>(this));
    }
};

// Counts entries whose whole text is equal; a longer message that merely contains the text does
// not count.
std::size_t LogCount(const std::string& text) {
    std::size_t n = 0;
    for (const auto& e : engine::log().Since(0))
        n += e.text == text;
    return n;
}

// A wallet loaded from the given counters, as a later launch finds them.
class WalletTest : public ::testing::Test {
protected:
    // Goes through the settings file on purpose: the frame writes the keys, and the relaunch makes
    // the wallet read them as it starts. Setting them in the running game would not test the
    // loading.
    void Load(int money, int p1, int p2) {
        engine::Settings& s = engine::settings();
        s.SetInt("MyMoney", money);
        s.SetInt("MyParameter1", p1);
        s.SetInt("MyParameter2", p2);
        game_->Step(1); // written to the file
        game_.Relaunch();
    }
    // Asks for the instance on each use, so no reference is held across a Relaunch.
    DataManager& dm() { return DataManager::Instance(); }
    GameHarness game_;
};

TEST_F(WalletTest, InitLoadsTheFourKeys) {
    // Set before Load, whose frame writes this key along with the other three.
    engine::settings().SetInt("MyBest", 4);
    Load(1234, 5, 6);
    EXPECT_EQ(dm().GetGold(), 1234);
    EXPECT_EQ(dm().GetStrGold(), "1.2K");
    EXPECT_EQ(dm().GetParameter1(), 5);
    EXPECT_EQ(dm().GetParameter2(), 6);
    EXPECT_EQ(dm().GH->m_myBest, 4);
}

TEST_F(WalletTest, RefusedSpendKeepsTheValueAndStillTellsTheListeners) {
    Load(0, 3, 2);
    Display d;
    d.RegisterAll(dm());

    // 0 - 1 would be below zero, so the spend is refused; the listener is still told the unchanged
    // "0".
    EXPECT_FALSE(dm().IncomeExpensesMoney(-1));
    EXPECT_EQ(dm().GetGold(), 0);
    EXPECT_EQ(d.money, std::vector<std::string>{"0"});

    // Only parameter 2's listeners hear of a refused parameter-2 spend.
    EXPECT_FALSE(dm().IncomeExpensesParameter2(-3));
    EXPECT_EQ(dm().GetParameter2(), 2);
    EXPECT_EQ(d.parameter2, std::vector<int>{2});
    EXPECT_TRUE(d.parameter1.empty());
    EXPECT_EQ(d.money.size(), 1u);
    // Load's frame had already written the settings, so a dirty flag here could come only from the
    // refused spends.
    EXPECT_FALSE(engine::settings().dirty()); // nothing written
}

TEST_F(WalletTest, SpendingAndEarningWriteTheCounterKeyAndTellItsListeners) {
    Load(2, 0, 2);
    Display d;
    d.RegisterAll(dm());

    // 2 - 2 = 0 is allowed: a spend is refused only when the result would be negative.
    EXPECT_TRUE(dm().IncomeExpensesMoney(-2)); // exactly what is held
    EXPECT_TRUE(dm().IncomeExpensesMoney(1500));
    EXPECT_EQ(d.money, (std::vector<std::string>{"0", "1.5K"}));
    EXPECT_EQ(engine::settings().GetInt("MyMoney"), 1500);

    // Earning nothing still counts as a change: told and written.
    EXPECT_TRUE(dm().IncomeExpensesParameter1(0));
    EXPECT_EQ(d.parameter1, std::vector<int>{0});

    EXPECT_TRUE(dm().IncomeExpensesParameter2(-1));
    EXPECT_EQ(engine::settings().GetInt("MyParameter2"), 1);
    // The relaunch shows that the new values reached the file and not just the memory.
    game_.Relaunch();
    EXPECT_EQ(dm().GetGold(), 1500);
    EXPECT_EQ(dm().GetParameter1(), 0);
    EXPECT_EQ(dm().GetParameter2(), 1);
}

TEST_F(WalletTest, ParameterOneZeroIsWrittenEvenWhenTheKeyWasAbsent) {
    engine::settings().DeleteKey("MyParameter1");
    game_->Step(1);
    game_.Relaunch();
    // Makes sure the relaunch did not create the key by itself, or the check below would prove
    // nothing.
    ASSERT_FALSE(engine::settings().HasKey("MyParameter1"));
    EXPECT_TRUE(dm().IncomeExpensesParameter1(0));
    EXPECT_EQ(engine::settings().KindOf("MyParameter1"), engine::Settings::Kind::Int);
}

TEST_F(WalletTest, ExtremeAmountsNeitherWrapNorGoBelowZero) {
    Load(INT_MAX - 1, 5, 0);
    // INT_MAX - 1 + 10 does not fit in an int: the sum stops at INT_MAX and the earning still
    // counts as accepted.
    EXPECT_TRUE(dm().IncomeExpensesMoney(10));
    EXPECT_EQ(dm().GetGold(), INT_MAX);
    // 5 + INT_MIN is far below zero, so this is an ordinary refusal and the 5 stays.
    EXPECT_FALSE(dm().IncomeExpensesParameter1(INT_MIN));
    EXPECT_EQ(dm().GetParameter1(), 5);
}

TEST_F(WalletTest, ASecondRegistrationOfTheSameMethodIsRefusedOnce) {
    Display d;
    // The count is taken first and compared as a difference, so entries already in the log do not
    // matter.
    const auto before = LogCount("UIManager __RegisterMoneyChange m_dicMoneyChange is null or has Key");
    d.RegisterAll(dm());
    d.RegisterAll(dm());
    EXPECT_EQ(LogCount("UIManager __RegisterMoneyChange m_dicMoneyChange is null or has Key"), before + 1);
    EXPECT_TRUE(engine::log().Contains("UIManager __RegisterKeyChange m_dicKeyChange is null or has Key"));
    EXPECT_TRUE(
        engine::log().Contains("UIManager __RegisterCrownChange m_dicCrownChange is null or has Key"));

    dm().IncomeExpensesMoney(1);
    dm().IncomeExpensesParameter1(1);
    dm().IncomeExpensesParameter2(1);
    // One call for each counter: the refused second registration left no double entry.
    EXPECT_EQ(d.money.size(), 1u);
    EXPECT_EQ(d.parameter1.size(), 1u);
    EXPECT_EQ(d.parameter2.size(), 1u);
}

TEST_F(WalletTest, UnregisteringWithANewlyMadeHandlerRemovesTheListener) {
    Display d, other;
    d.RegisterAll(dm());
    other.RegisterAll(dm()); // same methods, another object: a listener of its own
    // The handler is built afresh, so it has to be matched by its object and method and not by its
    // own identity. The other display, with the same methods, must keep its registration.
    dm().UnregisterMoneyChange(MyMoneyChange::Of<&Display::OnMoney>(&d));
    dm().UnregisterParameter1Change(MyParameter1Change::Of<&Display::OnParameter1>(&d));
    dm().UnregisterParameter2Change(MyParameter2Change::Of<&Display::OnParameter2>(&d));
    dm().IncomeExpensesMoney(1);
    dm().IncomeExpensesParameter1(1);
    dm().IncomeExpensesParameter2(1);
    EXPECT_TRUE(d.money.empty() && d.parameter1.empty() && d.parameter2.empty());
    EXPECT_EQ(other.money.size(), 1u);
    EXPECT_EQ(other.parameter1.size(), 1u);
    EXPECT_EQ(other.parameter2.size(), 1u);

    // Gone already: refused with its message.
    dm().UnregisterMoneyChange(MyMoneyChange::Of<&Display::OnMoney>(&d));
    dm().UnregisterParameter1Change(MyParameter1Change::Of<&Display::OnParameter1>(&d));
    dm().UnregisterParameter2Change(MyParameter2Change::Of<&Display::OnParameter2>(&d));
    EXPECT_TRUE(
        engine::log().Contains("UIManager __UnregisterMoneyChange m_dicMoneyChange is null or has Key"));
    EXPECT_TRUE(engine::log().Contains("UIManager __UnregisterKeyChange m_dicKeyChange is null or has Key"));
    EXPECT_TRUE(
        engine::log().Contains("UIManager __UnregisterCrownChange m_dicCrownChange is null or has Key"));
}

TEST_F(WalletTest, AListenerMayUnregisterItselfWhileItIsTold) {
    // Removes its own handler in the middle of the round of calls, which changes the set of
    // listeners while it is being told.
    struct Once {
        DataManager* dm;
        int calls = 0;
        void On(int) {
            ++calls;
            dm->UnregisterParameter1Change(MyParameter1Change::Of<&Once::On>(this));
        }
    } once{&dm()};
    Display d;
    dm().RegisterParameter1Change(MyParameter1Change::Of<&Once::On>(&once));
    // Registered after Once: the values {1, 2} show that the removal did not make the first round
    // skip this listener.
    d.RegisterAll(dm());
    dm().IncomeExpensesParameter1(1);
    dm().IncomeExpensesParameter1(1);
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(d.parameter1, (std::vector<int>{1, 2}));
}

// Up to 1000 and below zero the number is shown as it is. From 1001 it is shown in thousands and
// from 500000 in millions, so 500000 reads "0.5M". The decimal is cut: 1099 is 1.099 thousand and
// gives "1.0K", and INT_MAX gives "2147.4M", not 2147.5.
TEST(CountStringGold, ShowsThousandsAndMillionsWithOneDecimalCutNotRounded) {
    const std::pair<int, const char*> cases[] = {
        {-5, "-5"},
        {0, "0"},
        {999, "999"},
        {1000, "1000"},
        {1001, "1.0K"},
        {1099, "1.0K"},
        {1100, "1.1K"},
        {1500, "1.5K"},
        {99999, "99.9K"},
        {499999, "499.9K"},
        {500000, "0.5M"},
        {1234567, "1.2M"},
        {99999999, "99.9M"},
        {INT_MAX, "2147.4M"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& [m, text] : cases)
        EXPECT_EQ(DataManager::CountStringGold(m), text) << m;
}

} // namespace
