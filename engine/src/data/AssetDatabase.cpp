/*
 * Finds, reads, keeps and writes a game's assets under one root folder. A lookup by name tries the
 * loaded assets, then the recorded misses, and only then turns kind and name into a relative path
 * that FileInside checks before the file is opened. Finished assets go through Keep, which owns
 * them until the database is destroyed, so the raw pointers handed out last that long. An
 * unreadable or malformed file gives null. Templates also need a running engine, because their
 * prototypes live in its world.
 */
#include <fmt/core.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/JsonValue.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "engine/Assets.h"
#include "engine/Layers.h"
#include "engine/Registry.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplateFolder = "templates";
constexpr const char* kMaterialFolder = "materials";
constexpr const char* kSoundFolder = "sounds";
// The order is a ranking: LoadClip takes the first match, so shot.wav wins over shot.ogg.
constexpr const char* kSoundExtensions[] = {".wav", ".ogg", ".flac"};

// An unreadable file gives nullopt, while an empty one gives an empty string. Binary mode keeps
// the bytes as they are.
std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes beside the target and renames over it, so a crash leaves the old or the new file.
bool WriteTextFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::path p(path);
  // An error here is not checked on its own; without the folder, opening the temporary file fails
  // just below.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text << '\n';
    // Buffered text may not have reached the file yet; flushing brings out a write error, such as
    // a full disk, while the target is still untouched.
    out.flush();
    if (!out) return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

// An error while asking, such as a folder that may not be entered, counts as no file instead of
// throwing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::string AssetDatabase::KindName(std::type_index kind) {
  if (kind == typeid(Template)) return "Template";
  if (kind == typeid(Material)) return "Material";
  if (kind == typeid(AudioClip)) return "AudioClip";
  if (kind == typeid(Object)) return "asset";
  // An unregistered type falls back to the language's own type name, so the result can still serve
  // in messages and in the keys of missing_.
  const TypeInfo* t = Registry::Instance().Find(kind);
  return t && t->registered() ? t->name() : kind.name();
}

namespace {

bool IsKind(std::type_index kind, Object* o) {
  if (kind == typeid(Object)) return true;
  if (kind == typeid(Template)) return dynamic_cast<Template*>(o) != nullptr;
  if (kind == typeid(Material)) return dynamic_cast<Material*>(o) != nullptr;
  if (kind == typeid(AudioClip)) return dynamic_cast<AudioClip*>(o) != nullptr;
  // For any other kind the type must be registered as a data asset, and its FromAsset decides
  // whether this object belongs to it.
  auto* asset = dynamic_cast<DataAsset*>(o);
  const TypeInfo* t = Registry::Instance().Find(kind);
  return asset && t && t->isDataAsset() && t->FromAsset(asset) != nullptr;
}

}  // namespace

AssetDatabase::AssetDatabase() : AssetDatabase(DefaultRoot()) {}

// The engine may be null here: materials, clips and data assets can still be read, while templates
// are refused.
AssetDatabase::AssetDatabase(std::string root) : engine_(Engine::Current()) {
  RegisterEngineTypes();
  SetRoot(std::move(root));
}

std::string AssetDatabase::DefaultRoot() {
  // A game unpacked in one folder keeps its data beside the executable, an installed one in
  // <prefix>/share/smashroom/data beside <prefix>/bin; a build tree uses the sources.
  std::error_code ec;
  // This link names the running program, so the result does not depend on the working folder. If
  // it cannot be read, or neither candidate is a folder, the source folder is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path candidate : {exe.parent_path() / "data", exe.parent_path() / SMASHROOM_DATA_FROM_BIN})
      if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
  }
  return SMASHROOM_SOURCE_DATA_DIR;
}

// Asks only for a database that already exists, so calling this does not create one.
std::string AssetDatabase::CurrentRoot() {
  Engine* e = Engine::Current();
  if (auto* assets = e ? e->FindSystem<AssetDatabase>() : nullptr) return assets->root();
  return DefaultRoot();
}

// Popping from the back fixes the order, which clearing the vector would not promise.
AssetDatabase::~AssetDatabase() {
  // Later assets may point at earlier ones; release in reverse order of loading.
  while (!assets_.empty()) assets_.pop_back();
}

// Misses and refusals were found under the old folder and would hide files of the new one. Loaded
// assets stay, and are still found by name before the new folder is looked at.
void AssetDatabase::SetRoot(std::string dir) {
  root_ = std::move(dir);
  missing_.clear();
  refused_.clear();
  ReadProject();
}

std::string AssetDatabase::PathOf(std::string_view relative) const {
  return (fs::path(root_) / fs::path(relative)).string();
}

// Shortens paths for messages: with root /game/data, /game/data/materials/ice.json becomes
// materials/ice.json. A file outside the root would begin with ".." and is shown in full.
std::string AssetDatabase::Display(const std::string& file) const {
  std::error_code ec;
  fs::path rel = fs::relative(file, root_, ec);
  if (ec || rel.empty() || rel.native().rfind("..", 0) == 0) return file;
  return rel.string();
}

void AssetDatabase::ReadProject() {
  // Layer names, tags and the collision matrix belong to the physics layer's table.
  std::string file = PathOf("project.json");
  // Layers of an earlier data folder would mix two folders' settings.
  Layers::Reset();
  if (IsFile(file)) {
    Layers::LoadProjectSettings(file);
    return;
  }
  Log::Info("PHYSICS: {}: no such file; the built-in layers and tags are used", file);
}

Object* AssetDatabase::Keep(std::unique_ptr<Object> asset) {
  Object* raw = asset.get();
  assets_.push_back(std::move(asset));
  // One name can belong to several kinds, such as a template and a material both called crate, so
  // each name has a list. The asset must have its name by now, since the entry does not follow a
  // later change.
  byName_[std::string(NameOf(raw))].push_back(raw);
  return raw;
}

Object* AssetDatabase::Add(std::unique_ptr<Object> asset) {
  if (!asset) return nullptr;
  return Keep(std::move(asset));
}

std::string_view AssetDatabase::NameOf(const Object* asset) {
  if (auto* t = dynamic_cast<const Template*>(asset)) return t->name();
  if (auto* m = dynamic_cast<const Material*>(asset)) return m->name();
  if (auto* c = dynamic_cast<const AudioClip*>(asset)) return c->name();
  if (auto* d = dynamic_cast<const DataAsset*>(asset)) return d->name();
  return {};
}

std::string_view AssetDatabase::KindOf(const Object* asset) {
  if (dynamic_cast<const Template*>(asset)) return "Template";
  if (dynamic_cast<const Material*>(asset)) return "Material";
  if (dynamic_cast<const AudioClip*>(asset)) return "AudioClip";
  // The null test has to come first, because typeid of a dereferenced null pointer throws. On a
  // real object it gives the dynamic type, which is what the registry is asked for.
  if (asset) {
    if (const TypeInfo* t = Registry::Instance().Find(typeid(*asset)); t && t->registered()) return t->name();
  }
  return "Object";
}

Object* AssetDatabase::FindLoaded(std::type_index kind, std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  // The list is in loading order, so of two assets with the same name and kind the earlier one is
  // returned.
  for (Object* o : it->second)
    if (IsKind(kind, o)) return o;
  return nullptr;
}

Object* AssetDatabase::Find(std::type_index kind, std::string_view name) {
  if (name.empty()) return nullptr;
  if (Object* o = FindLoaded(kind, name)) return o;
  return LoadByName(kind, name);
}

// Checks the text of the path first and then where it leads on disk. A missing file is not
// refused, so callers test for existence themselves. The result is the joined path with its links
// unresolved, and why is filled only on refusal.
std::optional<std::string> AssetDatabase::FileInside(const std::string& root, std::string_view relative,
                                                     std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // System calls end a path at the first NUL, so the file opened would differ from the name
  // checked.
  if (relative.find('\0') != std::string_view::npos) return refuse("a NUL character");
  fs::path rel{std::string(relative)};
  // Joining an absolute path to the root would drop the root altogether.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("an absolute path");
  for (const fs::path& part : rel)
    if (part == "..") return refuse("a '..' part");
  fs::path full = fs::path(root) / rel;
  // Links are followed as far as the path exists; what is left must still be under the root.
  std::error_code ec, rootEc;
  fs::path real = fs::weakly_canonical(full, ec);
  // Every asset of a run is looked up under the same root: resolving it costs a system call
  // per folder of its path, so the last one is kept.
  thread_local std::string lastRoot;
  thread_local fs::path lastBase;
  // After an error the remembered root is emptied, so the failed result is not reused by the next
  // call.
  if (root != lastRoot || lastBase.empty()) {
    lastBase = fs::weakly_canonical(root, rootEc);
    lastRoot = rootEc ? std::string() : root;
  }
  const fs::path& base = lastBase;
  if (!ec && !rootEc) {
    // Compares whole path elements, not characters, so /game/data2/a.json does not pass as lying
    // under /game/data. The root contains the file when all of its elements are matched.
    auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    // A trailing separator of the root leaves one empty element behind.
    if (b != base.end() && !(std::next(b) == base.end() && b->empty()))
      return refuse("a symbolic link to somewhere else");
  }
  return full.string();
}

// Remembers the reason for a refusal under the asset's name, so WhyMissing can explain the failure
// after the lookup has returned plain null.
std::optional<std::string> AssetDatabase::NamedFile(std::string_view name, const std::string& relative) {
  std::string why;
  std::optional<std::string> file = FileInside(root_, relative, &why);
  if (!file) refused_[std::string(name)] = fmt::format("{} ({})", why, relative);
  return file;
}

std::string AssetDatabase::WhyMissing(std::string_view name) const {
  auto it = refused_.find(std::string(name));
  if (it == refused_.end()) return {};
  return fmt::format(": the name leads out of the data folder: {}", it->second);
}

Object* AssetDatabase::LoadByName(std::type_index kind, std::string_view nameView) {
  std::string name(nameView);
  // The kind is part of the key, so a missing material called ice does not block a template of
  // that name. A recorded miss lasts until SetRoot; a file added to the folder meanwhile is not
  // noticed by this function.
  std::string key = KindName(kind) + "/" + name;
  if (missing_.count(key)) return nullptr;
  Object* found = nullptr;
  if (kind == typeid(Template)) {
    auto file = NamedFile(name, std::string(kTemplateFolder) + "/" + name + ".json");
    if (file && IsFile(*file)) found = LoadTemplateFile(name, *file);
  } else if (kind == typeid(Material)) {
    auto file = NamedFile(name, std::string(kMaterialFolder) + "/" + name + ".json");
    if (file && IsFile(*file)) found = LoadMaterialFile(name, *file);
  } else if (kind == typeid(AudioClip)) {
    found = LoadClip(name);
  } else if (kind == typeid(Object)) {
    // With no particular kind asked for, the kinds are tried in this order, so a template wins
    // over a material of the same name. Each inner call records its own miss. Last comes a data
    // file directly under the root, whose type is taken from its content.
    for (std::type_index k : {std::type_index(typeid(Template)), std::type_index(typeid(Material)),
                              std::type_index(typeid(AudioClip))})
      if ((found = LoadByName(k, name))) break;
    if (!found) {
      auto file = NamedFile(name, name + ".json");
      if (file && IsFile(*file)) found = LoadDataFile(nullptr, name, *file);
    }
  } else if (const TypeInfo* type = Registry::Instance().Find(kind); type && type->isDataAsset()) {
    // With the asset folder "weapons", the name bow leads to weapons/bow.json; without a folder it
    // leads to bow.json.
    std::string folder = type->assetFolder().empty() ? "" : type->assetFolder() + "/";
    auto file = NamedFile(name, folder + name + ".json");
    if (file && IsFile(*file)) found = LoadDataFile(type, name, *file);
  }
  // An asset of another kind stays loaded, but this lookup counts as a miss.
  if (found && !IsKind(kind, found)) found = nullptr;
  if (!found) missing_.insert(key);
  return found;
}

// Looks up by path under the root rather than by name alone: "weapons/bow" means weapons/bow.json,
// and the asset is then called bow. Unlike LoadByName, it logs an error when the file is absent.
DataAsset* AssetDatabase::LoadDataAsset(std::type_index type, std::string_view path) {
  if (path.empty()) return nullptr;
  std::string why;
  if (!FileInside(root_, std::string(path) + ".json", &why)) {
    Log::Error("DATA: no data asset '{}': the path leads out of the data folder: {}", path, why);
    return nullptr;
  }
  std::string file = PathOf(std::string(path) + ".json");
  // The source file identifies the asset, so a second request for a path returns the same object
  // even if others share its name.
  for (auto& a : assets_)
    if (auto* d = dynamic_cast<DataAsset*>(a.get()); d && d->sourcePath() == file && IsKind(type, d)) return d;
  std::string name = fs::path(std::string(path)).filename().string();
  // Catches assets added from text, which have no source file and may carry the whole path as
  // their name.
  if (Object* o = FindLoaded(type, path)) return static_cast<DataAsset*>(o);
  // The "@" keeps misses by path apart from misses by name, which use "/". As the key is tested
  // before the errors below, each of them is logged once per path and type until the root changes.
  std::string key = KindName(type) + "@" + std::string(path);
  if (missing_.count(key)) return nullptr;
  const TypeInfo* info = Registry::Instance().Find(type);
  DataAsset* found = nullptr;
  if (!info || !info->isDataAsset()) {
    Log::Error("DATA: {}: the type asked for is not a registered data asset type", Display(file));
  } else if (!IsFile(file)) {
    Log::Error("DATA: no data asset '{}' (no file {})", path, file);
  } else {
    found = LoadDataFile(info, name, file);
  }
  if (!found) missing_.insert(key);
  return found;
}

Template* AssetDatabase::LoadTemplateFile(std::string name, const std::string& file) {
  auto text = ReadTextFile(file);
  if (!text) {
    Log::Error("DATA: {}: cannot be read", Display(file));
    return nullptr;
  }
  Template* t = ReadTemplate(std::move(name), *text, Display(file));
  // Save without a path writes back to this file.
  if (t) t->SetSourcePath(file);
  return t;
}

Template* AssetDatabase::ReadTemplate(std::string name, std::string_view json, const std::string& display) {
  auto j = ParseJson(json, display);
  if (!j) return nullptr;
  if (!j->is_object()) {
    Log::Error("DATA: {}: a template is one object description, got {}", display, Describe(*j));
    return nullptr;
  }
  if (!engine_) {
    Log::Error("DATA: {}: no engine to hold the template's prototype", display);
    return nullptr;
  }
  World& world = engine_->world();
  std::string rootName = name;
  // The description may name the root object differently; the template itself keeps the name it
  // was asked for by.
  if (auto it = j->find("name"); it != j->end() && it->is_string()) rootName = it->get<std::string>();
  GameObject* root = world.CreatePrototype(rootName);
  // Registered before its content is read, so references back to it resolve.
  auto* t = static_cast<Template*>(Keep(std::make_unique<Template>(std::move(name), root)));
  // Marks the template as incomplete until its content has been read; the early returns all lie
  // above, so the mark is always taken off again on a normal return.
  loadingTemplates_.insert(t);
  ObjectReader reader(world, *this, display, CopyMode::Prototype);
  reader.AddRoot(root);
  // The whole tree is read before references are resolved, so that a reference may point at an
  // object described further down.
  reader.ReadInto(root, *j, rootName);
  reader.ResolveRefs();
  reader.PreloadAssets();
  loadingTemplates_.erase(t);
  return t;
}

Material* AssetDatabase::LoadMaterialFile(std::string name, const std::string& file) {
  std::string display = Display(file);
  auto text = ReadTextFile(file);
  if (!text) {
    Log::Error("DATA: {}: cannot be read", display);
    return nullptr;
  }
  auto j = ParseJson(*text, display);
  if (!j) return nullptr;
  if (!j->is_object()) {
    Log::Error("DATA: {}: a material is an object, got {}", display, Describe(*j));
    return nullptr;
  }
  auto m = std::make_unique<Material>(name);
  // Collects problems with single keys. Such a problem costs only that value: the material is
  // still kept, with its default there.
  ReadContext ctx;
  ctx.file = display;
  ctx.assets = this;
  for (auto it = j->begin(); it != j->end(); ++it) {
    const std::string& k = it.key();
    if (k == "shader" || k == "mainTexture") {
      if (!it->is_string()) {
        ctx.Problem(name + " " + k, "expected a text, got {}", Describe(*it));
        continue;
      }
      k == "shader" ? m->SetShader(it->get<std::string>()) : m->SetMainTexture(it->get<std::string>());
    } else if (k == "color") {
      Color c = m->color();
      // ReadValue reports trouble through the context, so an unchanged problem count means
      // success. Reading into a copy keeps a half-read color out of the material.
      int before = ctx.problems;
      ReadValue(*it, ValueTypeOf<Color>(), &c, ctx, name + " color");
      if (ctx.problems == before) m->SetColor(c);
    } else if (k == "floats") {
      if (!it->is_object()) {
        ctx.Problem(name + " floats", "expected an object of named numbers, got {}", Describe(*it));
        continue;
      }
      for (auto f = it->begin(); f != it->end(); ++f) {
        float v = 0;
        int before = ctx.problems;
        ReadValue(*f, ValueTypeOf<float>(), &v, ctx, name + " floats." + f.key());
        if (ctx.problems == before) m->SetFloat(f.key(), v);
      }
    } else {
      ctx.Problem(name, "unknown key '{}' (a material has shader, color, mainTexture, floats)", k);
    }
  }
  return static_cast<Material*>(Keep(std::move(m)));
}

// A description file takes precedence over a bare sound file, and a broken description gives no
// clip instead of falling back to the sound.
AudioClip* AssetDatabase::LoadClip(const std::string& name) {
  std::string base = std::string(kSoundFolder) + "/" + name;
  auto file = NamedFile(name, base + ".json");
  if (!file) return nullptr;
  if (IsFile(*file)) {
    std::string display = Display(*file);
    auto text = ReadTextFile(*file);
    auto j = text ? ParseJson(*text, display) : std::nullopt;
    if (!j) return nullptr;
    if (!j->is_object() || !j->contains("path") || !(*j)["path"].is_string()) {
      Log::Error("DATA: {}: {}: expected {{\"path\": \"sounds/file.wav\"}}, got {}", display, name, Describe(*j));
      return nullptr;
    }
    // The path is relative to the data root, not to the sounds folder, so it is written as
    // "sounds/file.wav". It is checked like an asset name because it comes from the file's
    // content. Whether the sound exists is not tested here.
    std::string path = (*j)["path"].get<std::string>(), why;
    auto sound = FileInside(root_, path, &why);
    if (!sound) {
      Log::Error("DATA: {}: {} path: '{}' leads out of the data folder ({}); no clip", display, name, path, why);
      return nullptr;
    }
    return static_cast<AudioClip*>(Keep(std::make_unique<AudioClip>(name, *sound)));
  }
  // A sound file alone is a clip of its own name.
  for (const char* ext : kSoundExtensions)
    if (auto sound = NamedFile(name, base + ext); sound && IsFile(*sound))
      return static_cast<AudioClip*>(Keep(std::make_unique<AudioClip>(name, *sound)));
  return nullptr;
}

DataAsset* AssetDatabase::LoadDataFile(const TypeInfo* type, std::string name, const std::string& file) {
  auto text = ReadTextFile(file);
  if (!text) {
    Log::Error("DATA: {}: cannot be read", Display(file));
    return nullptr;
  }
  DataAsset* a = ReadDataAsset(type, std::move(name), *text, Display(file));
  if (a) a->SetSourcePath(file);
  return a;
}

DataAsset* AssetDatabase::ReadDataAsset(const TypeInfo* expected, std::string name, std::string_view json,
                                        const std::string& display) {
  auto j = ParseJson(json, display);
  if (!j) return nullptr;
  if (!j->is_object()) {
    Log::Error("DATA: {}: expected {{\"type\": ..., \"fields\": {{...}}}}, got {}", display, Describe(*j));
    return nullptr;
  }
  const TypeInfo* type = expected;
  // The type is looked up before the fields are read, because the keys may come in any order. If
  // it is absent, the expected type is used and an error is logged; with no expected type either,
  // nothing can be created.
  if (auto it = j->find("type"); it == j->end()) {
    if (expected) Log::Error("DATA: {}: type: missing; read as a {}", display, expected->name());
  } else {
    const TypeInfo* named = it->is_string() ? Registry::Instance().FindByName(it->get<std::string>()) : nullptr;
    if (!named || !named->isDataAsset()) {
      Log::Error("DATA: {}: type: no data asset type {}", display, Describe(*it));
      return nullptr;
    }
    // The types must be identical: a file holding a type derived from the expected one is refused
    // as well.
    if (expected && named != expected) {
      Log::Error("DATA: {}: type: the file holds a {}, not a {}", display, named->name(), expected->name());
      return nullptr;
    }
    type = named;
  }
  if (!type) {
    Log::Error("DATA: {}: type: missing (which data asset type the file holds)", display);
    return nullptr;
  }
  std::unique_ptr<DataAsset> asset = type->CreateAsset();
  // Named before Keep, which files the asset under its name.
  asset->SetName(name);
  ReadContext ctx;
  ctx.file = display;
  ctx.assets = this;
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it.key() == "type") continue;
    // An unknown key is reported but does not stop the asset from being kept.
    if (it.key() == "fields") ReadFields(*it, *type, type->FromAsset(asset.get()), ctx, name);
    else ctx.Problem(name, "unknown key '{}' (fields go under \"fields\")", it.key());
  }
  auto* raw = static_cast<DataAsset*>(Keep(std::move(asset)));
  // Runs after Keep, so the asset can already be found by name from inside the callback.
  Guarded(raw, "OnAfterRead", [&] { raw->OnAfterRead(); });
  return raw;
}

// Starts with an empty prototype; nothing reaches the disk until Save is called.
Template* AssetDatabase::CreateTemplate(std::string name) {
  if (!engine_) return nullptr;
  GameObject* root = engine_->world().CreatePrototype(name);
  return static_cast<Template*>(Keep(std::make_unique<Template>(std::move(name), root)));
}

// The source text serves only to name the origin in messages. No source path is set, so it does
// not decide where Save writes.
Template* AssetDatabase::AddTemplateJson(std::string name, std::string_view json, std::string_view source) {
  return ReadTemplate(std::move(name), json, std::string(source));
}

DataAsset* AssetDatabase::AddDataAssetJson(std::string name, std::string_view json, std::string_view source) {
  return ReadDataAsset(nullptr, std::move(name), json, std::string(source));
}

std::string AssetDatabase::WriteJson(const DataAsset& asset) const {
  const TypeInfo* type = Registry::Instance().Find(typeid(asset));
  Json out = Json::object();
  if (!type || !type->isDataAsset()) {
    // The empty result tells Save that there is nothing to write, which leaves an existing file
    // alone.
    Log::Error("DATA: data asset '{}' has no registered type; nothing written", asset.name());
    return {};
  }
  out["type"] = type->name();
  WriteContext ctx;
  ctx.file = asset.sourcePath().empty() ? asset.name() : Display(asset.sourcePath());
  // FromAsset takes a non-const asset, hence the cast.
  out["fields"] = WriteFields(*type, type->FromAsset(const_cast<DataAsset*>(&asset)), ctx, asset.name());
  return PrettyJson(out);
}

std::string AssetDatabase::WriteJson(const Template& asset) const {
  GameObject* root = asset.root();
  // A template without a root object gives empty text, which Save turns into failure.
  if (!root) return {};
  std::vector<GameObject*> roots{root};
  return PrettyJson(WriteObject(root, asset.sourcePath().empty() ? asset.name() : Display(asset.sourcePath()), roots));
}

bool AssetDatabase::Save(const DataAsset& asset, std::string path) const {
  // A given path is used as it stands, not placed under the root. Without one, the file the asset
  // came from is overwritten, and an asset that has none goes to its name plus ".json" in the
  // root.
  if (path.empty()) path = asset.sourcePath().empty() ? PathOf(asset.name() + ".json") : asset.sourcePath();
  std::string text = WriteJson(asset);
  if (text.empty()) return false;
  if (!WriteTextFile(path, text)) {
    Log::Error("DATA: {}: cannot be written", path);
    return false;
  }
  return true;
}

bool AssetDatabase::Save(const Template& asset, std::string path) const {
  // The fallback is the folder LoadByName searches for templates, so one named crate is saved as
  // templates/crate.json and can be found again by name.
  if (path.empty())
    path = asset.sourcePath().empty() ? PathOf(std::string(kTemplateFolder) + "/" + asset.name() + ".json")
                                      : asset.sourcePath();
  std::string text = WriteJson(asset);
  if (text.empty()) return false;
  if (!WriteTextFile(path, text)) {
    Log::Error("DATA: {}: cannot be written", path);
    return false;
  }
  return true;
}

void Assets::SetRoot(std::string dir) {
  Engine* e = Engine::Current();
  if (!e) throw EngineError("no engine is running, so there are no assets");
  // A running database is switched over with its loaded assets. Otherwise one is created with this
  // folder from the start, so the default folder's project settings are not read first.
  if (auto* assets = e->FindSystem<AssetDatabase>()) return assets->SetRoot(std::move(dir));
  e->AddSystem(std::make_unique<AssetDatabase>(std::move(dir)), typeid(AssetDatabase));
}

AssetDatabase& Assets::Database() {
  Engine* e = Engine::Current();
  // The function returns a reference and so cannot answer with null; having no engine is reported
  // by throwing.
  if (!e) throw EngineError("no engine is running, so there are no assets");
  return e->System<AssetDatabase>();
}

}  // namespace engine
