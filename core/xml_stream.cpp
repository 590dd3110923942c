/*
 * Runs expat over the pieces of an XML part and passes its callbacks to a handler as C++ calls.
 * Feed drives the parser, the callbacks reach the handler through Guard, and a Context kept as the
 * parser's user data carries the first exception back to Feed. Names and text are views into
 * expat's memory, so a handler must copy what it keeps beyond the call.
 */
#include "core/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "core/read_errors.h"

namespace vega {
namespace {

// Expat joins a namespace URI and a local name with this character, which no
// URI or name holds.
constexpr char kSeparator = '\x01';

XmlName Split(const char* name) {
  const std::string_view whole(name);
  const size_t at = whole.find(kSeparator);
  if (at == std::string_view::npos) return {std::string_view(), whole};
  return {whole.substr(0, at), whole.substr(at + 1)};
}

struct Context {
  XmlHandler* handler;
  XML_Parser parser;
  std::exception_ptr fault;
};

// A later fault does not replace the first. XML_FALSE makes the stop final, so the parse cannot be
// resumed.
void Abort(Context& context, std::exception_ptr fault) {
  if (!context.fault) context.fault = std::move(fault);
  XML_StopParser(context.parser, XML_FALSE);
}

// Each callback keeps the handler's exception for Feed to rethrow, since
// none may unwind through expat's C frames.
template <typename Call>
void Guard(void* data, Call call) {
  auto& context = *static_cast<Context*>(data);
  // Expat may still deliver a callback after a stop, such as the end of an empty element, and a
  // handler that has thrown must not see it.
  if (context.fault) return;
  try {
    call(*context.handler);
  } catch (...) {
    Abort(context, std::current_exception());
  }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Guard(data, [&](XmlHandler& handler) { handler.Start(Split(name), XmlAttributes(attributes)); });
}

void OnEnd(void* data, const XML_Char* name) {
  Guard(data, [&](XmlHandler& handler) { handler.End(Split(name)); });
}

void OnText(void* data, const XML_Char* text, int length) {
  Guard(data, [&](XmlHandler& handler) { handler.Text(std::string_view(text, static_cast<size_t>(length))); });
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Abort(*static_cast<Context*>(data), std::make_exception_ptr(WorkbookDamaged()));
}

void OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*) {
  Abort(*static_cast<Context*>(data), std::make_exception_ptr(WorkbookDamaged()));
}

}  // namespace

const char* XmlAttributes::Find(std::string_view local, std::initializer_list<std::string_view> spaces) const {
  // The array holds names and values in turn, with a null at the end. An attribute without a
  // prefix has no namespace even when its element has one, so "r" is found with no spaces given,
  // while "r:id" needs its namespace.
  for (const char** pair = pairs_; *pair != nullptr; pair += 2) {
    const XmlName name = Split(pair[0]);
    if (name.local != local) continue;
    if (spaces.size() == 0 ? name.space.empty() : std::find(spaces.begin(), spaces.end(), name.space) != spaces.end()) {
      return pair[1];
    }
  }
  return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler) : parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
  if (parser_ == nullptr) throw std::bad_alloc();
  auto* context = new Context{&handler, parser_, nullptr};
  XML_SetUserData(parser_, context);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
  XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
  XML_SetEntityDeclHandler(parser_, OnEntityDeclaration);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() {
  // The context is reached through the parser, so it has to go first.
  delete static_cast<Context*>(XML_GetUserData(parser_));
  XML_ParserFree(parser_);
}

void XmlStream::Stop() {
  stopped_ = true;
  XML_StopParser(parser_, XML_FALSE);
}

bool XmlStream::Feed(std::string_view piece, bool last) {
  if (stopped_) return false;
  auto& context = *static_cast<Context*>(XML_GetUserData(parser_));
  // Expat takes an int's worth at a time.
  constexpr size_t kMost = INT_MAX / 2;
  // The body runs at least once, because an empty last piece must still reach XML_Parse to end the
  // document.
  do {
    const size_t size = piece.size() < kMost ? piece.size() : kMost;
    const bool end = last && size == piece.size();
    const XML_Status status = XML_Parse(parser_, piece.data(), static_cast<int>(size), end ? XML_TRUE : XML_FALSE);
    piece.remove_prefix(size);
    // A fault and a Stop make XML_Parse report an error as well, so both are looked at before the
    // status is taken to mean malformed XML.
    if (context.fault) std::rethrow_exception(context.fault);
    if (stopped_) return false;
    if (status != XML_STATUS_OK) throw WorkbookDamaged();
  } while (!piece.empty());
  return true;
}

}  // namespace vega
