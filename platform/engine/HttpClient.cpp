/*
 * Turns GET, HEAD and form POST calls into one HttpRequest each and hands it to the virtual
 * start(), which an implementation supplies. That implementation makes its transfer with
 * newTransfer and ends it with finish, which sets the result that done() and result() read. The
 * free functions at the end work on a finished transfer: decodeWavResponse takes its body through
 * successBody, so transport failures and non-2xx statuses both arrive as an Error.
 */
#include "platform/engine/HttpClient.h"

namespace engine {

namespace {

// RFC 3986's unreserved characters, whatever the process's locale.
bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

// The braces fill HttpRequest by position (url, formBody, maxBody, noBody), so reordering its
// fields changes what is sent. No formBody means a GET.
HttpTransferPtr HttpClient::get(std::string url, std::size_t maxBody) {
  return start({std::move(url), std::nullopt, maxBody});
}

HttpTransferPtr HttpClient::head(std::string url) {
  // The body limit is spelled out only to reach noBody, the fourth field.
  return start({std::move(url), std::nullopt, HttpLimits::kJsonBody, true});
}

// Even with no fields the formBody is set, though empty, so the request is still a POST.
HttpTransferPtr HttpClient::postForm(std::string url, const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    // Escaping both parts keeps a '&' or '=' inside a value from splitting the field: {"q", "a
    // b&c"} becomes q=a%20b%26c.
    body += escape(name) + '=' + escape(value);
  }
  return start({std::move(url), std::move(body), HttpLimits::kJsonBody});
}

HttpTransferPtr HttpClient::newTransfer(std::string url) {
  // The constructor is private to HttpTransfer and its friend HttpClient, so std::make_shared
  // could not call it.
  return HttpTransferPtr(new HttpTransfer(std::move(url)));
}

void HttpClient::finish(HttpTransfer& transfer, Result<HttpResponse> result) {
  // Setting the result is what makes done() true and lets a routine waiting in untilDone resume.
  // Derived clients need this method because friendship is not inherited.
  transfer.result_ = std::move(result);
}

std::string HttpClient::escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte above 0x7F would give a negative index into kHex. As unsigned,
    // the UTF-8 bytes C3 A9 become %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(c)) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

std::string_view HttpClient::reasonPhrase(long status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Content";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 511:
      return "Network Authentication Required";
    default:
      return {};
  }
}

// Call it only once the transfer is done(). The view points into the transfer's own body, so the
// transfer must outlive it.
Result<std::string_view> successBody(const HttpTransfer& transfer) {
  const auto& result = transfer.result();
  if (!result) return result.error();
  if (result->status < 200 || result->status > 299) {
    std::string text = "HTTP " + std::to_string(result->status);
    // A status without a known phrase gives the number alone, such as "HTTP 599".
    if (auto reason = HttpClient::reasonPhrase(result->status); !reason.empty())
      text += " " + std::string(reason);
    return Error{text};
  }
  return std::string_view(result->body);
}

Result<AudioClipPtr> decodeWavResponse(const HttpTransfer& transfer, std::string name) {
  ENGINE_TRY_ASSIGN(std::string_view body, successBody(transfer));
  // The length is tested first because substr(8, 4) throws on a body shorter than 8 bytes. Bytes 4
  // to 7, the RIFF size, are not compared.
  if (body.size() < 12 || body.substr(0, 4) != "RIFF" || body.substr(8, 4) != "WAVE") {
    return Error{"not a WAV body (" + std::to_string(body.size()) + " bytes)"};
  }
  return decodeAudioMemory(body, std::move(name));
}

}  // namespace engine
