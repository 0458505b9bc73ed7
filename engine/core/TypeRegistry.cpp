#include "engine/core/TypeRegistry.h"

namespace eng {

const FieldInfo* TypeInfo::field(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::handler(const std::string& handlerName) const {
    for (const auto& h : handlers)
        if (h.name == handlerName) return &h;
    return nullptr;
}

void TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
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
    for (const auto& t : types_) n.push_back(t->name);
    return n;
}

}  // namespace eng
