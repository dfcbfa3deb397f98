#include "platform/window_frame.h"

#include <QWidget>

#if defined(MORVIX_WITH_XCB)
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
#endif

namespace platform {

#if defined(MORVIX_WITH_XCB)
namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_intern_atom_cookie_t AskForAtom(xcb_connection_t* c, const char* name) {
  return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

// The atoms of the properties the questions below are about, asked for ahead on one
// connection: their answers are collected when the first of them is needed.
struct AtomsAhead {
  xcb_connection_t* connection = nullptr;
  std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
  std::map<std::string, xcb_atom_t, std::less<>> known;
};

AtomsAhead& Ahead() {
  static AtomsAhead ahead;
  return ahead;
}

xcb_atom_t Answer(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  AtomsAhead& ahead = Ahead();
  if (ahead.connection == c) {
    for (const auto& [asked, cookie] : ahead.asked) ahead.known[asked] = Answer(c, cookie);
    ahead.asked.clear();
    if (const auto known = ahead.known.find(std::string_view(name)); known != ahead.known.end()) {
      return known->second;
    }
  }
  return Answer(c, AskForAtom(c, name));
}

xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The 32-bit values of a window's property.
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type) {
  ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// A window manager runs (its check window names itself) and frames windows on request.
bool AnswersFrameRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> wm = Values(c, root, check, XCB_ATOM_WINDOW);
  if (wm.size() != 1 || Values(c, wm[0], check, XCB_ATOM_WINDOW) != wm) return false;
  for (uint32_t supported : Values(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
    if (supported == request) return true;
  }
  return false;
}

}  // namespace

void AskAheadAboutFrames() {
  xcb_connection_t* c = Connection();
  AtomsAhead& ahead = Ahead();
  if (!c || ahead.connection) return;
  ahead.connection = c;
  for (const char* name : {"_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTING_WM_CHECK",
                           "_NET_SUPPORTED", "_NET_FRAME_EXTENTS"}) {
    ahead.asked.emplace_back(name, AskForAtom(c, name));
  }
  xcb_flush(c);
}

std::optional<QMargins> FrameToCome(QWidget* widget) {
  xcb_connection_t* c = Connection();
  if (!c) return std::nullopt;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  if (!screen || request == XCB_ATOM_NONE || !AnswersFrameRequests(c, screen->root, request)) {
    return std::nullopt;
  }

  // The window manager frames a window by what it is (fixed in size or not, a dialog or
  // not): it is asked about the widget's own window, made now as it is made to be shown.
  const auto id = static_cast<xcb_window_t>(widget->winId());
  // Asking for its id marks a widget as one that keeps a window of its own wherever it
  // goes; this one keeps it only while it is a top-level window (it may be laid into
  // another, as the stand's ground takes the main window).
  widget->setAttribute(Qt::WA_NativeWindow, false);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  // The answer is a property on the window. Events on Qt's connection belong to Qt's
  // reader, so the property is read until it is there; a window manager answers within
  // milliseconds.
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<uint32_t> ltrb = Values(c, id, extents, XCB_ATOM_CARDINAL);
    if (ltrb.size() == 4) {
      const double ratio = widget->devicePixelRatioF();
      auto dip = [ratio](uint32_t native) { return static_cast<int>(std::lround(native / ratio)); };
      return QMargins(dip(ltrb[0]), dip(ltrb[2]), dip(ltrb[1]), dip(ltrb[3]));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

#else

void AskAheadAboutFrames() {}

std::optional<QMargins> FrameToCome(QWidget*) { return std::nullopt; }

#endif

}  // namespace platform
