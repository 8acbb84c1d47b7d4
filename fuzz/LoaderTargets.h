#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// One loader of outside data per function, each a fuzz target (fuzz/CMakeLists.txt): every
// input goes the way a data file of that kind goes in the game (written where the game looks
// for it, read by the real reader, then used the way the game uses it). Any crash, sanitizer
// report or escaping exception is a fault.

int FeedTemplate(const uint8_t* data, std::size_t size);     // templates/<Name>.json, then a live copy
int FeedParticles(const uint8_t* data, std::size_t size);    // an effect template, played out
int FeedScene(const uint8_t* data, std::size_t size);        // scenes/<Name>.json, activated
int FeedMaterial(const uint8_t* data, std::size_t size);     // materials/<Name>.json, shown and faded
int FeedStageTable(const uint8_t* data, std::size_t size);   // the stage table, stages built from it
int FeedAssetStorage(const uint8_t* data, std::size_t size); // the asset storage, a stage built from it
int FeedProject(const uint8_t* data, std::size_t size);      // project.json: layers, tags, collisions
int FeedClip(const uint8_t* data, std::size_t size);         // anim/<Name>.json as a clip, played
int FeedController(const uint8_t* data, std::size_t size);   // anim/<Name>.json as a controller, driven
int FeedNoise(const uint8_t* data, std::size_t size);        // anim/<Name>.json as a noise profile
int FeedInputScript(const uint8_t* data, std::size_t size);  // an --input script, played
int FeedPrefs(const uint8_t* data, std::size_t size);        // a preferences store file, opened and used

}  // namespace fuzz
