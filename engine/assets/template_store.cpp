/*
 * Turns a template path into a description and a built object tree, and answers later requests
 * from entries_. load() does the work and takes an entry from Parsing through Building to Ready;
 * parsing can call back into it through doc_context(), so loads nest. Files left by add_parsed()
 * are used before the disk is read.
 */
#include "engine/assets/template_store.h"

#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"
#include "engine/assets/scene_builder.h"
#include "engine/core/type_registry.h"

namespace engine {

TemplateStore::Entry* TemplateStore::find(const std::string& path) {
  auto it = entries_.find(path);
  return it == entries_.end() ? nullptr : &it->second;
}

DocContext TemplateStore::doc_context() {
  DocContext ctx;
  ctx.type_known = [](const std::string& type) { return types().has_component(type); };
  ctx.template_desc = [this](const std::string& path) { return description(path); };
  return ctx;
}

void TemplateStore::add_parsed(const std::string& path, std::shared_ptr<FileDoc> doc) {
  std::lock_guard lock(parsed_mutex_);
  parsed_[path] = std::move(doc);
}

bool TemplateStore::has_parsed(const std::string& path) const {
  std::lock_guard lock(parsed_mutex_);
  return parsed_.count(path) > 0;
}

std::vector<std::string> TemplateStore::loaded_paths() const {
  std::vector<std::string> out;
  for (const auto& [path, entry] : entries_) out.push_back(path);
  return out;
}

void TemplateStore::clear_parsed() {
  std::lock_guard lock(parsed_mutex_);
  parsed_.clear();
}

LoadStatus TemplateStore::load(const std::string& path) {
  if (Entry* e = find(path)) {
    // Parsing means that a load of this path is still under way further up the stack, as when A
    // names B as an instance and B names A.
    if (e->state == State::Parsing)
      return LoadError{"bad_value", "", "", "the template \"" + path + "\" contains itself", ""};
    return {};  // ready, or being built and named by one of its own fields
  }
  // With 32 loads under way the 33rd is refused, before it has created an entry that would need
  // removing.
  if (depth_ >= kMaxDepth)
    return LoadError{"bad_value", "", "",
                     "\"" + path + "\": templates nest deeper than " + std::to_string(kMaxDepth) +
                         " levels (each names the next)",
                     ""};
  // Lowers the depth again on every return below, failures included.
  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(d) { ++depth; }
    ~Nested() { --depth; }
  } nested(depth_);
  if (LoadStatus s = check_asset_path(path, "template"); !s) return s.error();

  std::shared_ptr<const FileDoc> doc;
  {
    std::lock_guard lock(parsed_mutex_);
    if (auto it = parsed_.find(path); it != parsed_.end()) {
      doc = it->second;
      // Taken out for good: a retry after a failed load does not meet the same parsed copy again.
      parsed_.erase(it);
    }
  }
  if (!doc) {
    std::string file = asset_file(path);
    auto json = read_json_file(file);
    ++files_read_;
    if (!json) {
      if (json.error().id == "missing_file")
        return LoadError{"missing_template", "", "", "no template file \"" + path + "\" (" + file + ")", ""};
      return json.error();
    }
    doc = std::make_shared<FileDoc>(FileDoc{file, std::move(json.value())});
  }

  // std::map keeps entries in place while nested loads add theirs.
  Entry& entry = entries_[path];
  // The entry is in the map as Parsing before its file is parsed; this is what lets a nested load
  // notice the cycle.
  entry.doc = doc;
  auto desc = parse_template(doc, doc_context());
  if (!desc) {
    // This destroys what entry refers to, so nothing may use it afterwards.
    entries_.erase(path);
    return desc.error();
  }
  entry.desc = std::make_unique<ObjectDesc>(std::move(desc.value()));
  // Must come before prepare(): a field may name the template it belongs to, which load() accepts
  // in this state but not in Parsing.
  entry.state = State::Building;
  auto tree = prepare({entry.desc.get()}, true, *this);
  if (!tree) {
    entries_.erase(path);
    return tree.error();
  }
  entry.root = build(world_, *tree.value()).front();
  entry.state = State::Ready;
  ready_[path] = entry.root;
  return {};
}

LoadResult<const ObjectDesc*> TemplateStore::description(const std::string& path) {
  // Success means that desc is set, since both Building and Ready come after it. The entry keeps
  // ownership.
  if (auto status = load(path); !status) return status.error();
  return static_cast<const ObjectDesc*>(find(path)->desc.get());
}

GameObject* TemplateStore::template_root(std::string_view path, std::string& error) {
  // A template in use is ready: one lookup, no copy of its path. A level build
  // asks for the same template many times in a row (300 scenery cubes, 60 stars).
  if (last_root_ && path == last_path_) return last_root_;
  if (auto it = ready_.find(path); it != ready_.end()) {
    last_path_.assign(path);
    last_root_ = it->second;
    return it->second;
  }
  std::string p(path);
  if (auto status = load(p); !status) {
    error = status.error().text();
    return nullptr;
  }
  Entry* e = find(p);
  // load() also succeeds for a template in the Building state, whose root is still null.
  if (!e->root) error = "the template \"" + p + "\" is still being built";
  return e->root;
}

}  // namespace engine
