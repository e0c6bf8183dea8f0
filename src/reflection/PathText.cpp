/*
 * Cuts property paths such as "a[2].b" into components, turns index subscripts into element
 * positions, and compares and joins paths. It works on text and element counts alone and never
 * touches an object. The pieces of a split component are views into the caller's text, so that
 * text must outlive them. Both index lookups share one parser and one rule for negative positions,
 * so they agree on which elements exist.
 */
#include "reflection/PathText.h"

#include <stdexcept>

#include "core/StringUtils.h"
#include "reflection/ReflectionMessages.h"

namespace tarn::detail {

PathComponent splitComponent(std::string_view path)
{
    PathComponent component;
    // A first component without brackets ends at its dot, whatever brackets follow: a subscript
    // of this component would open before the dot. Every property access splits its path once per
    // component, so only this component is scanned here, not the rest of the path.
    std::size_t i = 0;
    for (; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '[' || c == ']')
            break;
        if (c == '.') {
            component.hasDot = true;
            component.rest = path.substr(i + 1);
            return component;
        }
    }
    // A last component without brackets: nothing follows it.
    if (i == path.size())
        return component;
    const std::size_t dot = path.find('.');
    const auto [open, close] = find_brackets(path, '[', ']');
    // An opening bracket before the first dot makes a dot inside the brackets part of the
    // subscript: "a[x.y].b" gives subscript "x.y" and rest "b". This is why the next dot is sought
    // only after the closing bracket.
    if (open != std::string_view::npos && close != std::string_view::npos
        && (dot == std::string_view::npos || open < dot)) {
        component.hasSubscript = true;
        component.subscript = path.substr(open + 1, close - open - 1);
        const std::size_t next = path.find('.', close + 1);
        component.rest = next == std::string_view::npos ? std::string_view{} : path.substr(next + 1);
        component.hasDot = next != std::string_view::npos;
        return component;
    }
    // With no bracket pair opening before the first dot, the component is cut at that dot.
    component.hasDot = dot != std::string_view::npos;
    component.rest = component.hasDot ? path.substr(dot + 1) : std::string_view{};
    return component;
}

std::ptrdiff_t parseIndex(std::string_view subscript, std::string_view path)
{
    // Each failure is rethrown as the same exception type, so callers can still tell the two
    // apart.
    try {
        return std::stoi(std::string(subscript));
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("Index subscript \"" + std::string(subscript) + "\" has no digits in path: "
                                    + std::string(path));
    } catch (const std::out_of_range&) {
        throw std::out_of_range("Index subscript \"" + std::string(subscript) + "\" is out of range in path: "
                                + std::string(path));
    }
}

namespace {

// The position counted from the front; outside 0 .. size-1 when there is no such element.
std::ptrdiff_t fromFront(std::ptrdiff_t position, std::size_t size)
{
    // With size 3, -1 gives 2, while -4 gives -1, which stays negative for the callers' range
    // checks to catch.
    return position < 0 ? static_cast<std::ptrdiff_t>(size) + position : position;
}

} // namespace

std::size_t positionIndex(std::size_t size, std::string_view subscript, std::string_view path)
{
    const std::ptrdiff_t position = parseIndex(subscript, path);
    const std::ptrdiff_t index = fromFront(position, size);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(size))
        throwMissingPosition(position, size, path);
    return static_cast<std::size_t>(index);
}

// A number too large for int also throws here instead of giving false.
bool hasPosition(std::size_t size, std::string_view subscript, std::string_view path)
{
    const std::ptrdiff_t index = fromFront(parseIndex(subscript, path), size);
    return index >= 0 && index < static_cast<std::ptrdiff_t>(size);
}

bool pathsMayOverlap(std::string_view a, std::string_view b) noexcept
{
    std::size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    // One path is a prefix of the other; an empty path overlaps everything.
    if (common == a.size() || common == b.size()) {
        const std::string_view longer = a.size() >= b.size() ? a : b;
        return common == 0 || common == longer.size() || longer[common] == '.' || longer[common] == '[';
    }
    const std::string_view shared = a.substr(0, common);
    // "a[1]" and "a[12]" part after "a[1", inside an open subscript, so they may overlap; "a[2].x"
    // and "a[2].y" part after the closing bracket, so they do not.
    const std::size_t open = shared.rfind('[');
    const std::size_t close = shared.rfind(']');
    return open != std::string_view::npos && (close == std::string_view::npos || close < open);
}

std::string joinPath(const std::string& prefix, std::string_view name)
{
    if (prefix.empty())
        return std::string(name);
    std::string path;
    path.reserve(prefix.size() + 1 + name.size());
    path.append(prefix).append(1, '.').append(name);
    return path;
}

} // namespace tarn::detail
