#include "puzzle/box_handle.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "puzzle/common_handle.h"
#include "shell/main_manager.h"

namespace {
const glm::vec4 kUncovered(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 kCovered(0.3f, 0.3f, 0.3f, 1.0f);
} // namespace

void BoxHandle::AddEvent_() {
    MainManager::Instance().RegisterUpdate(engine::Callback::Of<&BoxHandle::Update_>(this));
}

void BoxHandle::Update_() {
    if (m_waitTime > 0.0f) m_waitTime -= engine::time().deltaTime;
}

int BoxHandle::LayerOf(float y) {
    // Single precision on purpose: the layer boundaries must fall where the maps expect them.
    const float cut = std::floor(y * 10.0f) / 10.0f;
    const float layer = std::floor(cut / kLayerThickness);
    if (!(layer >= 0.0f) || layer >= static_cast<float>(kLayers)) return -1;
    return static_cast<int>(layer);
}

void BoxHandle::SetMap(engine::Transform* tran, int level) {
    SetMap_(tran, level);
}
void BoxHandle::RemoveMap() {
    RemoveMap_();
}

void BoxHandle::SetMap_(engine::Transform* tran, int level) {
    m_dic = std::make_unique<std::unordered_map<engine::Ref<engine::Transform>, BoxData3DPtr>>();
    m_listBox = std::make_unique<std::vector<BoxData3DPtr>>();
    engine::Transform* group = tran ? tran->Find("Box") : nullptr;
    m_tranGroup = group;
    if (!group) return;
    engine::log().Info("子级长度:" + std::to_string(group->childCount()));

    const int n = CommonHandle::LevelData.at(static_cast<std::size_t>(level))[CommonHandle::kGroups] * 3;
    for (int i = 0; i < group->childCount(); ++i) {
        engine::Transform* child = group->GetChild(i);
        if (i >= n) {
            child->gameObject()->SetActive(false);
            continue;
        }
        auto data = std::make_shared<BoxData3D>();
        data->index = i;
        data->tran = child;
        engine::Transform* mesh = child->Find("box:box_0");
        data->render = mesh ? mesh->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        data->OriginPos = child->position();
        data->activity = true;
        data->CoveredNum = 0;
        m_dic->emplace(engine::Ref<engine::Transform>(child), data);
        m_listBox->push_back(data);
    }
    if (!m_listBox->empty()) CountType_(level);
    LevelCount_();
    m_isRuning = true;
    MainManager::Instance().SetState(GameState::Runtime);
}

void BoxHandle::RemoveMap_() {
    m_dic.reset();
    m_listBox.reset();
    m_levelData.reset();
    m_isRuning = false;
}

void BoxHandle::CountType_(int level) {
    const auto& row = CommonHandle::LevelData.at(static_cast<std::size_t>(level));
    const int groups = row[CommonHandle::kGroups];
    const int kinds = row[CommonHandle::kKinds];
    // Every kind comes in triples, and with enough groups every kind appears at least once.
    std::vector<BoxType> pool;
    pool.reserve(static_cast<std::size_t>(groups) * 3);
    for (int g = 0; g < groups; ++g) {
        const int k = g < kinds ? g : engine::random().Range(0, kinds);
        for (int r = 0; r < 3; ++r)
            pool.push_back(static_cast<BoxType>(k));
    }
    for (const BoxData3DPtr& item : *m_listBox) {
        if (pool.empty()) break;
        const int j = engine::random().Range(0, static_cast<int>(pool.size()));
        item->type = pool[static_cast<std::size_t>(j)];
        if (engine::MeshRenderer* r = item->render.get())
            r->SetMaterial(
                engine::resources().Load<engine::Material>("Materials/" + BoxTypeName(item->type)));
        pool.erase(pool.begin() + j);
    }
}

void BoxHandle::LevelCount_() {
    ClearCover_();
    LevelHandle_();
    CountBlack_();
}

void BoxHandle::ClearCover_() {
    for (const BoxData3DPtr& item : *m_listBox) {
        if (!item->activity) continue;
        item->CoveredNum = 0;
        item->Cover.reset();
    }
}

void BoxHandle::LevelHandle_() {
    m_levelData = std::make_unique<std::array<std::vector<BoxData3DPtr>, kLayers>>();
    auto& layers = *m_levelData;
    // World positions once per item: the pair walk below is quadratic.
    std::array<std::vector<glm::vec3>, kLayers> at;
    for (const BoxData3DPtr& item : *m_listBox) {
        engine::Transform* t = item->tran.get();
        if (!t) continue;
        const glm::vec3 p = t->position();
        const int layer = LayerOf(p.y);
        if (layer < 0) {
            engine::log().Warning("an item of the heap lies outside its height range and is left out");
            continue;
        }
        layers[static_cast<std::size_t>(layer)].push_back(item);
        at[static_cast<std::size_t>(layer)].push_back(p);
    }
    for (std::size_t a = kLayers - 1; a >= 1; --a) {
        for (std::size_t b = a; b-- > 0;) {
            for (std::size_t i = 0; i < layers[a].size(); ++i) {
                const BoxData3DPtr& up = layers[a][i];
                for (std::size_t k = 0; k < layers[b].size(); ++k) {
                    const BoxData3DPtr& down = layers[b][k];
                    if (!up->activity || !down->activity) continue;
                    if (std::abs(at[a][i].x - at[b][k].x) < kCoverReach &&
                        std::abs(at[a][i].z - at[b][k].z) < kCoverReach) {
                        if (!up->Cover) up->Cover = std::make_unique<std::vector<BoxData3DPtr>>();
                        up->Cover->push_back(down);
                        ++down->CoveredNum;
                    }
                }
            }
        }
    }
}

void BoxHandle::CountBlack_() {
    for (const BoxData3DPtr& item : *m_listBox)
        SetBlack_(*item);
}

void BoxHandle::SetBlack_(const BoxData3D& data) {
    if (engine::MeshRenderer* r = data.render.get())
        r->material()->SetColor("_Color", data.CoveredNum <= 0 ? kUncovered : kCovered);
}
