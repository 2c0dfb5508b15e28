/*
 * Gives access to the three counters held by GoldHandle and tells listeners when one is changed.
 * Each counter has an event, which does the calling, and a map of its handlers, which detects
 * duplicates; Register and Unregister update both together. Until Init has run, the getters return
 * 0, changes return false without raising an event, and registrations are refused with a log line.
 */
#include "wallet/data_manager.h"

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/statics.h"
#include "wallet/gold_handle.h"

namespace {

template <class... Args, class Map>
void Register(Map* map, engine::Event<Args...>& event, const engine::Delegate<Args...>& handler,
              const char* refused) {
    // Drops entries whose handler is no longer alive, so they do not pile up in the map. The event
    // itself is not touched here.
    if (map) std::erase_if(*map, [](const auto& entry) { return !entry.first.Alive(); });
    // Refusing a handler already in the map keeps it from being added to the event twice and
    // called twice per change.
    if (!map || map->count(handler)) {
        engine::log().Info(refused);
        return;
    }
    map->emplace(handler, handler);
    event.Add(handler);
}

template <class... Args, class Map>
void Unregister(Map* map, engine::Event<Args...>& event, const engine::Delegate<Args...>& handler,
                const char* refused) {
    // The lookup is by equality, so the caller must pass a handler equal to the one it registered;
    // an unknown one is only logged.
    if (!map || !map->count(handler)) {
        engine::log().Info(refused);
        return;
    }
    auto it = map->find(handler);
    // The stored handler is read through the iterator, so the event has to let go of it before the
    // entry is erased.
    event.Remove(it->second);
    map->erase(it);
}

} // namespace

DataManager& DataManager::Instance() {
    return engine::StaticInstance<DataManager>::Get();
}
DataManager::DataManager() = default;
DataManager::~DataManager() = default;

void DataManager::Init() {
    // Events and maps are emptied together so that they keep matching. Calling Init again drops
    // the existing listeners, which then have to register anew.
    m_MyMoneyChangeEvent.Clear();
    m_MyParameter1ChangeEvent.Clear();
    m_MyParameter2ChangeEvent.Clear();
    m_dicMoneyChange = std::make_unique<ListenerMap<const std::string&>>();
    m_dicParameter1Change = std::make_unique<ListenerMap<int>>();
    m_dicParameter2Change = std::make_unique<ListenerMap<int>>();
    GH = std::make_unique<GoldHandle>();
    GH->Load();
}

int DataManager::GetGold() const {
    return GH ? GH->m_myMoney : 0;
}
int DataManager::GetParameter1() const {
    return GH ? GH->m_myParameter1 : 0;
}
int DataManager::GetParameter2() const {
    return GH ? GH->m_myParameter2 : 0;
}
std::string DataManager::GetStrGold() const {
    return CountStringGold(GetGold());
}

// Listeners hear the value either way, so a shown count never drifts from the stored one.
bool DataManager::IncomeExpensesMoney(int n) {
    if (!GH) return false;
    const bool ok = GH->IncomeExpensesMoney(n);
    // Money listeners get the shortened text, such as "1.0K" for 1099, while the other two events
    // pass the plain number.
    m_MyMoneyChangeEvent(GetStrGold());
    return ok;
}
bool DataManager::IncomeExpensesParameter1(int n) {
    if (!GH) return false;
    const bool ok = GH->IncomeExpensesParameter1(n);
    // The value is read after the attempt, so listeners get the current count even when the change
    // was refused.
    m_MyParameter1ChangeEvent(GH->m_myParameter1);
    return ok;
}
bool DataManager::IncomeExpensesParameter2(int n) {
    if (!GH) return false;
    const bool ok = GH->IncomeExpensesParameter2(n);
    m_MyParameter2ChangeEvent(GH->m_myParameter2);
    return ok;
}

void DataManager::RegisterMoneyChange(const MyMoneyChange& handler) {
    Register(m_dicMoneyChange.get(), m_MyMoneyChangeEvent, handler,
             "UIManager __RegisterMoneyChange m_dicMoneyChange is null or has Key");
}
void DataManager::UnregisterMoneyChange(const MyMoneyChange& handler) {
    Unregister(m_dicMoneyChange.get(), m_MyMoneyChangeEvent, handler,
               "UIManager __UnregisterMoneyChange m_dicMoneyChange is null or has Key");
}
void DataManager::RegisterParameter1Change(const MyParameter1Change& handler) {
    Register(m_dicParameter1Change.get(), m_MyParameter1ChangeEvent, handler,
             "UIManager __RegisterKeyChange m_dicKeyChange is null or has Key");
}
void DataManager::UnregisterParameter1Change(const MyParameter1Change& handler) {
    Unregister(m_dicParameter1Change.get(), m_MyParameter1ChangeEvent, handler,
               "UIManager __UnregisterKeyChange m_dicKeyChange is null or has Key");
}
void DataManager::RegisterParameter2Change(const MyParameter2Change& handler) {
    Register(m_dicParameter2Change.get(), m_MyParameter2ChangeEvent, handler,
             "UIManager __RegisterCrownChange m_dicCrownChange is null or has Key");
}
void DataManager::UnregisterParameter2Change(const MyParameter2Change& handler) {
    Unregister(m_dicParameter2Change.get(), m_MyParameter2ChangeEvent, handler,
               "UIManager __UnregisterCrownChange m_dicCrownChange is null or has Key");
}

// In single precision, as the counters have always shown it: 1099 is 1.0K, 499999 is 499.9K.
std::string DataManager::CountStringGold(int m) {
    // Integer division cuts instead of rounding: 12345 / 100 is 123, shown as 12.3K. Exactly 1000
    // fails the test and stays "1000", and negative amounts are also written in full.
    if (m > 1000 && m < 500000) return engine::OneDecimal(static_cast<float>(m / 100) * 0.1f) + "K";
    // The millions form starts at half a million: 500000 gives 0.5M and 1250000 gives 1.2M.
    if (m >= 500000) return engine::OneDecimal(static_cast<float>(m / 100000) * 0.1f) + "M";
    return std::to_string(m);
}
