/*
 * Looks up component types by name or C++ type, and their fields and handlers by name. Binder uses
 * the same field and handler lookups to refuse duplicates while a type is being bound; only then
 * does the finished description go to insert. Unknown names give nullptr, left to the caller to
 * report.
 */
#include "engine/core/TypeRegistry.h"

namespace eng {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::handler(const std::string& handlerName) const {
    for (const auto& h : handlers)
        if (h.name == handlerName) return &h;
    return nullptr;
}

// "Level%Game" with 3 gives Level3Game, and "Spoiler" with 13 gives Spoiler13.
std::string numberedName(const std::string& pattern, int n) {
    const auto at = pattern.find('%');
    if (at == std::string::npos) return pattern + std::to_string(n);
    if (pattern.find('%', at + 1) != std::string::npos)
        throw std::logic_error("numbered family '" + pattern + "' has more than one '%'");
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 1);
}

std::string familyHint(const std::vector<TypeInfo::Family>& families, const std::string& name) {
    for (const auto& f : families) {
        const auto at = f.pattern.find('%');
        const std::string prefix = f.pattern.substr(0, at);
        const std::string suffix = at == std::string::npos ? "" : f.pattern.substr(at + 1);
        // The size test leaves at least one character between prefix and suffix. With "Level%Game"
        // numbered 1 to 21, Level30Game leaves "30" and gets the hint, while LevelGame is passed
        // over.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (number.find_first_not_of("0123456789") == std::string::npos)
            return "; " + numberedName(f.pattern, f.first) + " .. " + numberedName(f.pattern, f.first + f.count - 1) + " exist";
    }
    return "";
}

void TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
    // Both maps point at the object that types_ comes to own; moving the unique_ptr leaves its
    // address unchanged.
    byName_[info->name] = info.get();
    byType_[info->cppType] = info.get();
    types_.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> n;
    // Read from the vector, so names come in registration order.
    for (const auto& t : types_) n.push_back(t->name);
    return n;
}

}  // namespace eng
