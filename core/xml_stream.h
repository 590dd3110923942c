#ifndef CORE_XML_STREAM_H
#define CORE_XML_STREAM_H

#include <initializer_list>
#include <string_view>

struct XML_ParserStruct;

namespace vega {

// An element's or attribute's name with its namespace resolved: the
// namespace's URI ("" for none) and the local name.
struct XmlName {
  std::string_view space;
  std::string_view local;
};

// The attributes of a start tag, as expat hands them over.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute whose local name is `local` and whose
  // namespace is one of `spaces` (no namespace when `spaces` is empty);
  // nullptr when there is none.
  const char* Find(std::string_view local, std::initializer_list<std::string_view> spaces = {}) const;

 private:
  const char** pairs_;
};

// What a reader of an XML part does with it, told as the part streams.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(XmlName name, const XmlAttributes& attributes) = 0;
  virtual void End(XmlName name) = 0;
  // Character data inside the current element, in pieces of any size.
  virtual void Text(std::string_view text) = 0;
};

// A streaming XML parser (expat) with namespaces resolved. A document type
// declaration, and with it every entity beyond the five predefined ones,
// is refused as soon as it begins: nothing is ever expanded or resolved.
// Malformed XML, a refused declaration and any exception of the handler
// (rethrown from Feed) end the parse; the first two as WorkbookDamaged.
class XmlStream {
 public:
  explicit XmlStream(XmlHandler& handler);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next piece of the part; `last` for the end of the part.
  // False once the handler stopped the parse (Stop): the rest is not read.
  bool Feed(std::string_view piece, bool last);
  // Called by the handler: the part holds nothing more it needs.
  void Stop();

 private:
  XML_ParserStruct* parser_;
  bool stopped_ = false;
};

}  // namespace vega

#endif
