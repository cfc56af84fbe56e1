/*
 * Renders a SettingsImage as a text or JSON dump, and the differences between two images as a text
 * or JSON diff. Dumps walk the Selected sections. A section that is not a table renders one record
 * at its offset. A table renders each shown record at recordOffset. A field that has an ArrayOf is
 * expanded element by element, at stride spacing. Shown, ShownRecords and ShownElements apply
 * --all, and ShownValue hides secret fields unless showKeys is set. Diffs list DifferingFields,
 * and DiffValues picks what each side shows.
 */
#include "cli/render.h"

#include <cstdio>
#include <cstring>

#include "cli/json_writer.h"
#include "link/procedure_texts.h"
#include "model/text_codec.h"

namespace relvan::cli {
namespace {

// "400-470MHz" for the band codes 0, 2 and 4; empty for any other byte.
std::string BandText(uint8_t code) {
  // Any other code gives an empty text. DumpText prints that as "unknown (N)" and DumpJson as
  // null.
  return code == 0 || code == 2 || code == 4 ? rwtext::BandRangeText(std::to_string(code)) : std::string();
}

const ArrayOf* ArrayFor(const Section& s, const Field& f) {
  for (const ArrayOf& a : s.arrays)
    if (a.field == f.name) return &a;
  return nullptr;
}

// Reserved fields appear only with --all.
bool Shown(const Field& f, const DumpOptions& opt) { return opt.all || f.enc != Enc::Reserved; }

// A secret field says only whether it holds anything.
FieldValue HiddenValue(const Field& f, const uint8_t* p) {
  // One nonzero byte is enough for "(set)". The stored bytes never reach the output.
  for (uint32_t i = 0; i < f.width; ++i)
    if (p[i] != 0) return {FieldValue::Kind::Hex, "(set)"};
  return {FieldValue::Kind::Hex, "(empty)"};
}

FieldValue ShownValue(const Field& f, const uint8_t* p, bool showKeys) {
  return !showKeys && IsSecretField(f) ? HiddenValue(f, p) : DecodeField(f, p);
}

std::string TextForm(const FieldValue& v) {
  // Text values are quoted and escaped, so spaces or separators inside them cannot run into the
  // next field. Other kinds appear bare.
  return v.kind == FieldValue::Kind::Text ? JsonWriter::Quote(v.text) : v.text;
}

void JsonValue(JsonWriter& w, const FieldValue& v) {
  // A Number's text is written as a literal. Every other kind, including the "(set)" placeholder,
  // becomes a JSON string.
  if (v.kind == FieldValue::Kind::Number)
    w.NumberLiteral(v.text);
  else
    w.String(v.text);
}

// The records of a section that the dump shows.
std::vector<uint32_t> ShownRecords(const SettingsImage& im, const Section& s, const DumpOptions& opt) {
  std::vector<uint32_t> r;
  for (uint32_t i = 0; i < s.recordCount(); ++i)
    if (opt.all || RecordInUse(im, s, i)) r.push_back(i);
  return r;
}

uint32_t ShownElements(const SettingsImage& im, const Section& s, const ArrayOf& a, uint32_t base,
                       const DumpOptions& opt) {
  // With --all, every slot up to capacity is shown, whether in use or not.
  return opt.all ? a.capacity : ElementsInUse(im, s, a, base);
}

// The sections to show: those asked for, else every section that has a field to show
// (the reserved gaps between regions appear only with --all).
std::vector<const Section*> Selected(const DumpOptions& opt) {
  // Sections asked for explicitly are kept in the order given.
  if (!opt.sections.empty()) return opt.sections;
  std::vector<const Section*> v;
  for (const Section& s : kSections)
    for (const Field& f : s.fields)
      if (Shown(f, opt)) {
        v.push_back(&s);
        break;
      }
  return v;
}

void TextRecordFields(std::string& out, const SettingsImage& im, const Section& s, uint32_t base,
                      const DumpOptions& opt, const char* sep) {
  bool firstField = true;
  for (const Field& f : s.fields) {
    // Array fields are skipped here because TextArrays prints them on lines of their own. A field
    // that would run past the section end is skipped too.
    if (!Shown(f, opt) || ArrayFor(s, f) || base + f.offset + f.width > s.end) continue;
    if (!firstField) out += sep;
    firstField = false;
    out += f.name;
    // Table records print as name=value on one line. A single-record section prints as name:
    // value, one per line through sep.
    out += s.table() ? "=" : ": ";
    out += TextForm(ShownValue(f, im.at(base + f.offset), opt.showKeys));
  }
}

void TextArrays(std::string& out, const SettingsImage& im, const Section& s, uint32_t base, const DumpOptions& opt,
                const char* indent) {
  for (const ArrayOf& a : s.arrays) {
    // Each ArrayOf must name a field in s.fields, because the pointer is used without a check.
    const Field* f = FindIn(s.fields, a.field);
    const uint32_t n = ShownElements(im, s, a, base, opt);
    for (uint32_t e = 0; e < n; ++e) {
      // For example, base 0x100, field offset 8, stride 6 and element 2 give 0x100+8+12 = 0x114.
      const uint32_t eo = base + f->offset + a.stride * e;
      out += indent;
      out += a.field;
      out += "[" + std::to_string(e) + "]";
      for (const Field& ef : a.element) {
        if (!Shown(ef, opt)) continue;
        out += " ";
        out += ef.name;
        out += "=";
        out += TextForm(ShownValue(ef, im.at(eo + ef.offset), opt.showKeys));
      }
      out += "\n";
    }
  }
}

void JsonRecord(JsonWriter& w, const SettingsImage& im, const Section& s, uint32_t base, const DumpOptions& opt) {
  for (const Field& f : s.fields) {
    // Unlike the text form, array fields are kept here. They become a nested array of one-line
    // objects, each tagged with its element index.
    if (!Shown(f, opt) || base + f.offset + f.width > s.end) continue;
    w.Key(f.name);
    const ArrayOf* a = ArrayFor(s, f);
    if (a == nullptr) {
      JsonValue(w, ShownValue(f, im.at(base + f.offset), opt.showKeys));
      continue;
    }
    w.BeginArray();
    const uint32_t n = ShownElements(im, s, *a, base, opt);
    for (uint32_t e = 0; e < n; ++e) {
      const uint32_t eo = base + f.offset + a->stride * e;
      w.BeginObject(true);
      w.Key("element");
      w.Number(e);
      for (const Field& ef : a->element) {
        if (!Shown(ef, opt)) continue;
        w.Key(ef.name);
        JsonValue(w, ShownValue(ef, im.at(eo + ef.offset), opt.showKeys));
      }
      w.EndObject();
    }
    w.EndArray();
  }
}

std::string Hex5(uint32_t v) {
  char buf[16];
  // The value is zero-padded to five hex digits, so 0x1a3 prints as "0x001a3". Larger values get
  // more digits.
  std::snprintf(buf, sizeof buf, "0x%05x", v);
  return buf;
}

// The two values of a differing field. When the readings are equal (bytes after the end of
// a text, white space that reading trims) the bytes are shown instead.
std::pair<FieldValue, FieldValue> DiffValues(const SettingsImage& a, const SettingsImage& b, const FieldRef& r,
                                             bool showKeys) {
  const Field& f = r.leaf();
  if (!showKeys && IsSecretField(f)) {
    FieldValue va = HiddenValue(f, a.at(r.offset)), vb = HiddenValue(f, b.at(r.offset));
    // Both sides read "(set)" even though their bytes differ, so the second is shown as
    // "(changed)".
    if (va == vb) vb.text = "(changed)";
    return {va, vb};
  }
  FieldValue va = DecodeField(f, a.at(r.offset)), vb = DecodeField(f, b.at(r.offset));
  if (va == vb) {
    // A raw field at offset 0 with the same width exposes the differing bytes.
    const Field raw{f.name, 0, f.width, Enc::Raw};
    va = DecodeField(raw, a.at(r.offset));
    vb = DecodeField(raw, b.at(r.offset));
  }
  return {va, vb};
}

}  // namespace

std::string DumpText(const SettingsImage& im, const DumpOptions& opt) {
  std::string out;
  out += "file: " + opt.file + "\n";
  out += "code page: " + CodePage() + "\n";
  const std::string band = BandText(im.bandCode());
  out += "band: " + (band.empty() ? "unknown (" + std::to_string(im.bandCode()) + ")" : band) + "\n";
  for (const Section* s : Selected(opt)) {
    out += "\n[" + std::string(s->name) + "]";
    // A section that is not a table lists its fields on indented lines, then its array elements.
    if (!s->table()) {
      out += "\n  ";
      TextRecordFields(out, im, *s, s->offset, opt, "\n  ");
      out += "\n";
      TextArrays(out, im, *s, s->offset, opt, "  ");
      continue;
    }
    const std::vector<uint32_t> recs = ShownRecords(im, *s, opt);
    uint32_t inUse = 0;
    // The count covers only records in use, even when --all also shows the unused ones.
    for (uint32_t i = 0; i < s->recordCount(); ++i) inUse += RecordInUse(im, *s, i) ? 1 : 0;
    out += " " + std::to_string(inUse) + " of " + std::to_string(s->records) + " in use\n";
    for (uint32_t r : recs) {
      const uint32_t base = s->recordOffset(r);
      out += "  [" + std::to_string(r) + "] ";
      TextRecordFields(out, im, *s, base, opt, " ");
      out += "\n";
      TextArrays(out, im, *s, base, opt, "      ");
    }
  }
  return out;
}

std::string DumpJson(const SettingsImage& im, const DumpOptions& opt) {
  std::string out;
  JsonWriter w(out);
  w.BeginObject();
  w.Key("format");
  w.String("relvan-settings");
  w.Key("layout_version");
  w.Number(kLayoutVersion);
  w.Key("file");
  w.String(opt.file);
  w.Key("code_page");
  w.String(CodePage());
  w.Key("band");
  const std::string band = BandText(im.bandCode());
  if (band.empty())
    w.Null();
  else
    w.String(band);
  w.Key("sections");
  w.BeginObject();
  for (const Section* s : Selected(opt)) {
    w.Key(s->name);
    if (!s->table()) {
      w.BeginObject();
      JsonRecord(w, im, *s, s->offset, opt);
      w.EndObject();
      continue;
    }
    w.BeginArray();
    for (uint32_t r : ShownRecords(im, *s, opt)) {
      w.BeginObject(true);
      w.Key("record");
      w.Number(r);
      JsonRecord(w, im, *s, s->recordOffset(r), opt);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
  w.EndObject();
  return out;
}

std::string DiffText(const SettingsImage& a, const SettingsImage& b, bool showKeys) {
  std::string out;
  for (const FieldRef& r : DifferingFields(a, b)) {
    const auto [va, vb] = DiffValues(a, b, r, showKeys);
    out += Hex5(r.offset) + " " + r.path() + ": " + TextForm(va) + " -> " + TextForm(vb) + "\n";
  }
  return out;
}

std::string DiffJson(const SettingsImage& a, const SettingsImage& b, const std::string& nameA,
                     const std::string& nameB, bool showKeys) {
  const std::vector<FieldRef> diffs = DifferingFields(a, b);
  std::string out;
  JsonWriter w(out);
  w.BeginObject();
  w.Key("format");
  w.String("relvan-settings-diff");
  w.Key("layout_version");
  w.Number(kLayoutVersion);
  w.Key("a");
  w.String(nameA);
  w.Key("b");
  w.String(nameB);
  w.Key("count");
  w.Number(static_cast<int64_t>(diffs.size()));
  w.Key("differences");
  w.BeginArray();
  for (const FieldRef& r : diffs) {
    const auto [va, vb] = DiffValues(a, b, r, showKeys);
    w.BeginObject(true);
    w.Key("path");
    w.String(r.path());
    w.Key("section");
    w.String(r.section->name);
    w.Key("record");
    // Only table sections have a record number.
    if (r.section->table())
      w.Number(r.record);
    else
      w.Null();
    w.Key("field");
    w.String(r.field->name);
    w.Key("element");
    // element and element_field are null unless the difference lies inside an array element.
    if (r.element)
      w.Number(*r.element);
    else
      w.Null();
    w.Key("element_field");
    if (r.elementField)
      w.String(r.elementField->name);
    else
      w.Null();
    w.Key("offset");
    w.Number(r.offset);
    w.Key("width");
    w.Number(r.width);
    w.Key("a");
    JsonValue(w, va);
    w.Key("b");
    JsonValue(w, vb);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return out;
}

}  // namespace relvan::cli
