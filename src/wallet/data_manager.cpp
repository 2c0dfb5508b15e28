#include "wallet/data_manager.h"

#include "engine/statics.h"

// Interim wallet so that the panels link; the real one replaces it.
class GoldHandle {};

DataManager& DataManager::Instance() {
    return engine::StaticInstance<DataManager>::Get();
}
DataManager::DataManager() = default;
DataManager::~DataManager() = default;
void DataManager::Init() {}
int DataManager::GetGold() const {
    return 0;
}
int DataManager::GetParameter1() const {
    return 0;
}
int DataManager::GetParameter2() const {
    return 0;
}
std::string DataManager::GetStrGold() const {
    return "0";
}
bool DataManager::IncomeExpensesMoney(int) {
    return false;
}
bool DataManager::IncomeExpensesParameter1(int) {
    return false;
}
bool DataManager::IncomeExpensesParameter2(int) {
    return false;
}
void DataManager::RegisterMoneyChange(const MyMoneyChange&) {}
void DataManager::UnregisterMoneyChange(const MyMoneyChange&) {}
void DataManager::RegisterParameter1Change(const MyParameter1Change&) {}
void DataManager::UnregisterParameter1Change(const MyParameter1Change&) {}
void DataManager::RegisterParameter2Change(const MyParameter2Change&) {}
void DataManager::UnregisterParameter2Change(const MyParameter2Change&) {}
std::string DataManager::CountStringGold(int m) {
    return std::to_string(m);
}
