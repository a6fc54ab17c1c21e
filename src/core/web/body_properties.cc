// body_properties.cc

#include "core/web/body_properties.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/util/text_utils.h"
#include "core/web/tag_scanner.h"

namespace core::web {

namespace {

// At most six decimal digits and no sign, so a margin of "-5" or "1234567" is neither read nor
// written.
bool IsNumber(std::string_view s) {
  return !s.empty() && s.size() <= 6 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Exactly '#' and six hex digits of either case; "#fff" or "red" fail and are ignored.
bool IsColour(std::string_view s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Upper case lets a read or edited colour compare with the start constants: "#ff00aa" becomes
// "#FF00AA".
std::string UpperColour(std::string_view s) {
  std::string c(s);
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return c;
}

// One attribute of the new tag: its name and its text as written.
struct Attribute {
  std::string name;
  std::string text;
};

// Replaces the text of the first attribute with that exact name in place, keeping its position;
// appends only when add is true.
void Set(std::vector<Attribute>* attributes, const std::string& name, const std::string& text,
         bool add) {
  for (Attribute& a : *attributes) {
    if (a.name == name) {
      a.text = text;
      return;
    }
  }
  if (add) attributes->push_back({name, text});
}

// Drops every attribute of that name, duplicates included.
void Remove(std::vector<Attribute>* attributes, const std::string& name) {
  attributes->erase(std::remove_if(attributes->begin(), attributes->end(),
                                   [&](const Attribute& a) { return a.name == name; }),
                    attributes->end());
}

}  // namespace

// Only the first body start tag is read; each value is trimmed of blanks first, and for a repeated
// attribute a later valid value wins.
BodyProperties ReadBodyProperties(std::string_view html) {
  BodyProperties p;
  StartTag body;
  if (!FindStartTag(html, "body", &body)) return p;
  for (const TagAttribute& a : body.attributes) {
    const std::string value = util::TrimBlanks(a.value);
    if (IsColour(value)) {
      if (a.name == "bgcolor") p.background = UpperColour(value);
      if (a.name == "text") p.text = UpperColour(value);
      if (a.name == "link") p.link = UpperColour(value);
      if (a.name == "vlink") p.visited = UpperColour(value);
    } else if (IsNumber(value)) {
      if (a.name == "topmargin") p.top = value;
      if (a.name == "leftmargin") p.left = value;
      if (a.name == "rightmargin") p.right = value;
      if (a.name == "bottommargin") p.bottom = value;
    }
  }
  return p;
}

std::string ApplyBodyEdits(std::string_view html, const BodyEdits& edits) {
  StartTag body;
  if (!FindStartTag(html, "body", &body) || !body.complete) return std::string(html);
  std::vector<Attribute> attributes;
  for (const TagAttribute& a : body.attributes) {
    // Each attribute keeps its source text from begin to end, so an untouched one is written back
    // with its quotes and letter case.
    attributes.push_back({a.name, std::string(html.substr(a.begin, a.end - a.begin))});
  }
  const struct {
    const std::optional<std::string>& value;
    const char* name;
    const char* start;
  } colours[] = {{edits.background, "bgcolor", kStartBackground},
                 {edits.text, "text", kStartText},
                 {edits.link, "link", kStartLink},
                 {edits.visited, "vlink", kStartVisited}};
  for (const auto& c : colours) {
    if (!c.value || !IsColour(*c.value)) continue;
    const std::string colour = UpperColour(*c.value);
    // Added only when it differs from the start colour: text edited to "#000000" adds nothing to a
    // tag without a text attribute, but replaces an existing text="#112233".
    Set(&attributes, c.name, std::string(c.name) + "=\"" + colour + "\"", colour != c.start);
  }
  const struct {
    const std::optional<std::string>& value;
    const char* name;
  } margins[] = {{edits.top, "topmargin"},
                 {edits.left, "leftmargin"},
                 {edits.right, "rightmargin"},
                 {edits.bottom, "bottommargin"}};
  for (const auto& m : margins) {
    if (!m.value) continue;
    const std::string value = util::TrimBlanks(*m.value);
    // A margin edited to blanks only removes the attribute; a value that is not a number is
    // ignored.
    if (value.empty()) {
      Remove(&attributes, m.name);
    } else if (IsNumber(value)) {
      Set(&attributes, m.name, std::string(m.name) + "=\"" + value + "\"", true);
    }
  }
  std::string tag = "<body";
  // Attributes are joined by single blanks, so the tag's original spacing is not kept.
  for (const Attribute& a : attributes) tag += " " + a.text;
  tag += ">";
  // Only the bytes from body.begin to body.end are replaced; the page before and after is copied
  // unchanged.
  std::string out(html.substr(0, body.begin));
  out += tag;
  out.append(html.substr(body.end));
  return out;
}

}  // namespace core::web
