#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/callback.h"
#include "engine/object.h"
#include "puzzle/box_data_3d.h"
#include "puzzle/skill_buttons.h"
#include "ui/base_panel.h"

namespace engine {
class Button;
class SceneObject;
class Text;
class Transform;
} // namespace engine
class PanelBoxHandle;
struct HB_JsonData;
class DataManager;

// PanelMain: the in-level panel: level caption, skill buttons with their counts, the clear
// button, restart and settings, and the slot bar it hosts.
class PanelMain : public BasePanel, public SkillButtons {
public:
    PanelMain();
    ~PanelMain() override;

    engine::Button* SkillButton(Skill skill) const override;
    // The refill popups' round close buttons.
    std::vector<engine::Button*> CloseButtons() const override;

    // Reached through the panel manager.
    std::optional<BoxMoveData> Get3DPos(const BoxData3DPtr& type);
    void AddBox(const BoxData3DPtr& data);
    void ResetBox();
    void ClearBox();
    void RefreshLevel();
    void RefreshTipsUser();

    // The score as its text shows it: always two decimals.
    static std::string DividendsText(double amount);

    HB_JsonData* data = nullptr;
    std::unique_ptr<PanelBoxHandle> boxHandle;

    engine::Ref<engine::Text> lvTipTxt;
    engine::Ref<engine::Text> amountTxts;
    engine::Ref<engine::Button> m_btnHome;
    engine::Ref<engine::Transform> m_tranNumGroup;
    engine::Ref<engine::Button> m_btnBack;
    engine::Ref<engine::Button> m_btnFind;
    engine::Ref<engine::Button> m_btnDisrupt;
    engine::Ref<engine::Button> m_btnClear;
    engine::Ref<engine::SceneObject> m_objVideoBack, m_objVideoFind, m_objVideoDisrupt;
    engine::Ref<engine::SceneObject> m_objTxtBack, m_objTxtFind, m_objTxtDisrupt;
    engine::Ref<engine::Text> m_txtBack, m_txtFind, m_txtDisrupt;
    engine::Ref<engine::Text> m_txtLevel;
    engine::Ref<engine::Button> m_btnRestart;
    engine::Ref<engine::Button> m_btnTest;
    engine::Ref<engine::SceneObject> m_objTips1, m_objTips2, m_objTips3;
    engine::Ref<engine::Button> m_btnTips1Colse1, m_btnTips1Colse2, m_btnTips1Get;
    engine::Ref<engine::Button> m_btnTips2Colse1, m_btnTips2Colse2, m_btnTips2Get;
    engine::Ref<engine::Button> m_btnTips3Colse1, m_btnTips3Colse2, m_btnTips3Get;

protected:
    void OnInit_() override;
    void AddEvent_() override;
    void RemoveAtAll_() override;

private:
    void UpdateDiviCount_();
    void Update_();
    void MoneyChange_(const std::string& money);
    void Parameter1Change_(int count);
    void Parameter2Change_(int count);

    void BackHome_();
    // True while the skill buttons must do nothing: between levels, or while items fly.
    static bool SkillsWait_();
    void onBtnClear_();
    void onBtnRestart_();
    void onBtnTest_();

    // The skills with a counter (undo, find, shuffle) are the rows of one table, in the .cpp;
    // a row's handlers run it through one function each.
    template <std::size_t Row>
    void OnSkill_() {
        UseSkill_(Row);
    }
    template <std::size_t Row>
    void TipClose_() {
        CloseTip_(Row);
    }
    template <std::size_t Row>
    void TipGet_() {
        GetTip_(Row);
    }
    void UseSkill_(std::size_t row);
    void CloseTip_(std::size_t row);
    // A refill popup's video: one more use of its skill's counter, and the popup closes.
    void GetTip_(std::size_t row);
    // The skill's counter on its button: the number, or the video badge at 0.
    void ShowCount_(std::size_t row, int count, const std::string& text);
    // The handlers of a row's button and of its popup's buttons.
    template <std::size_t Row>
    void AddSkillHandlers_(std::vector<std::pair<engine::Button*, engine::Callback>>& handlers);

    // Every button with its click handler, in the order they are attached and removed.
    std::vector<std::pair<engine::Button*, engine::Callback>> Handlers_();
};
