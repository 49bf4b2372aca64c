#include "data/import/file_check.h"

#include <vector>

namespace zorv_data::import {

namespace {

std::vector<std::string_view> parts_of(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        parts.push_back(path.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

// A part that names a file or folder below: not empty (a root or a doubled "/"), not "."
// or "..". A colon is a character of the name like any other.
bool plain_name(std::string_view part) {
    return !part.empty() && part != "." && part != "..";
}

// A first part such as "C:" or "C:photos", which names a drive where the file was written.
bool is_drive(std::string_view part) {
    return part.size() >= 2 && part[1] == ':' && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}

PathCheck CachedFileCheck::check_path(std::string_view path) {
    auto const key = std::string(path);
    if (auto const found = m_paths.find(key); found != m_paths.end()) return found->second;
    return m_paths.emplace(key, m_inner.check_path(path)).first->second;
}

bool CachedFileCheck::has_hash(std::string_view hash) {
    auto const key = std::string(hash);
    if (auto const found = m_hashes.find(key); found != m_hashes.end()) return found->second;
    return m_hashes.emplace(key, m_inner.has_hash(hash)).first->second;
}

std::optional<std::string> CachedFileCheck::hash_of(std::string_view path) {
    auto const key = std::string(path);
    if (auto const found = m_hashes_of.find(key); found != m_hashes_of.end()) return found->second;
    return m_hashes_of.emplace(key, m_inner.hash_of(path)).first->second;
}

bool is_in_files_folder(std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos) return false;
    auto const parts = parts_of(path);
    if (parts.size() < 2 || parts.front() != "files") return false;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].empty() || parts[i] == ".." || parts[i] == ".") return false;
    return true;
}

bool is_plain_relative(std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos) return false;
    auto const parts = parts_of(path);
    if (is_drive(parts.front())) return false;
    for (auto const part : parts)
        if (!plain_name(part)) return false;
    return true;
}

}
