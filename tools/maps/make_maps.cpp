// Writes the level maps into the asset folder given as the only argument:
//   Map/Item.json, Map/Map1.json (level 0), Map/Map2.json (level 1).
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

#include "heap_designs.h"
#include "map_templates.h"

namespace {

bool Write(const std::filesystem::path& file, const nlohmann::ordered_json& tree) {
    std::ofstream out(file);
    out << tree.dump(1) << '\n';
    out.close();
    if (!out) std::cerr << "make_maps: cannot write " << file.string() << '\n';
    return static_cast<bool>(out);
}

// A level deals its kinds onto exactly this many first items of "Box"; a layout of another size
// would leave items hidden or the deal short.
bool WriteMap(const std::filesystem::path& folder, const std::string& name,
              const std::vector<maps::Spot>& heap, std::size_t itemsUsed) {
    if (heap.size() != itemsUsed) {
        std::cerr << "make_maps: " << name << " has " << heap.size() << " items, its level uses " << itemsUsed
                  << '\n';
        return false;
    }
    const maps::HeapSummary s = maps::Summarize(heap);
    std::cout << name << ": " << heap.size() << " items in " << s.perLayer.size() << " layers (";
    for (auto it = s.perLayer.begin(); it != s.perLayer.end(); ++it)
        std::cout << (it == s.perLayer.begin() ? "" : " ") << it->first << ':' << it->second;
    std::cout << "), covered " << s.covered << " (" << std::fixed << std::setprecision(1)
              << 100.0 * s.covered / heap.size() << "%), free " << s.free << std::endl;
    return Write(folder / (name + ".json"), maps::MapTemplate(name, heap));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_maps ASSET_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Map";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "make_maps: cannot create " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    const bool ok = Write(folder / "Item.json", maps::ItemTemplate()) &&
                    WriteMap(folder, "Map1", maps::TutorialHeap(), 18) &&
                    WriteMap(folder, "Map2", maps::FlowerHeap(), 249);
    return ok ? 0 : 1;
}
