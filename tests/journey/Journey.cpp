/*
 * Drives the real program from a test the way a user would: a private Xvfb display and a fresh
 * home directory per session, input through xdotool, and results read back from screenshots,
 * window titles, the clipboard and the log. The constructor prepares the directories, starts the X
 * server, learns its display number and only then launches the program, because Launch hands that
 * number on. Input methods put shell commands through X(), which sets DISPLAY for that command,
 * and then mostly wait in WaitIdle, so that the next step meets a program that has finished
 * reacting. Process ids are the shared state: a positive one means not yet reaped, and -1 means
 * gone.
 */
#include "tests/journey/Journey.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

// Last: Xlib's macros (None, Status) would rename words of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace journey {
namespace {

// Blocks the test's own thread; the program under test is a separate process and runs on
// meanwhile.
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Single quotes for the shell, with embedded quotes closed and reopened.
std::string Quote(const std::string& s) {
  // For example, it's becomes 'it'\''s', which the shell joins back into one word.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Names the session's directory after the running test. Sessions of the same test therefore share
// one directory, and each new one clears it first.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "journey";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parametrised tests carry slashes in their names, which would otherwise make nested
  // directories.
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// Waits up to timeoutMs for pred, polling.
bool Poll(int timeoutMs, const std::function<bool()>& pred, int stepMs = 50) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The condition is tested before the clock, so it is tried at least once even with a timeout
    // of zero, and once more after the last pause.
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(stepMs);
  }
}

// Ends a child and reaps it: three seconds to leave on SIGTERM, then SIGKILL. The pid must be a
// direct child of the test, or waitpid could not collect it.
void StopProcess(int pid) {
  if (pid <= 0) return;
  // The negative pid addresses the whole process group, which exists because each child calls
  // setsid; helpers the child started in it go too. The second kill reaches a child that has not
  // got as far as setsid yet.
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  bool ended = Poll(3000, [&] { return waitpid(pid, nullptr, WNOHANG) == pid; });
  if (!ended) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

// Outside the image all channels are -1, a value no real pixel has, so callers need no bounds
// check of their own.
Image::Px Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The rectangle is clipped to the image, so the predicate sees real pixels only, and a rectangle
// wholly outside counts 0.
int Image::Count(int x, int y, int w, int h, const std::function<bool(int, int, int)>& pred) const {
  int n = 0;
  for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) {
      Px p = At(xx, yy);
      if (pred(p.r, p.g, p.b)) ++n;
    }
  return n;
}

// Runs the command through the shell and returns its standard output; errors are included only if
// the command redirects them. The status is -1 when the shell could not be started or was ended by
// a signal.
std::string RunTool(const std::string& shellCommand, int* exitStatus) {
  std::string out;
  FILE* f = popen(shellCommand.c_str(), "r");
  if (!f) {
    if (exitStatus) *exitStatus = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  int status = pclose(f);
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Waits for content and not just for the name, since a file being saved exists with no bytes
// before its first write.
bool WaitForFile(const std::string& path, int timeoutMs) {
  return Poll(timeoutMs, [&] {
    std::error_code ec;
    return fs::exists(path, ec) && fs::file_size(path, ec) > 0;
  });
}

// A file that is missing or cannot be opened reads as an empty string, without an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string BinDir() { return fs::path(QUARVIN_PROGRAM).parent_path().string(); }
// Counts pixels that differ in any channel, however slightly. Where only one image covers a point,
// At's -1 makes it a difference; where neither does, the point counts as equal.
int Differences(const Image& a, const Image& b, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      auto p = a.At(x, y), q = b.At(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
    }
  return n;
}

std::string DataDir() { return QUARVIN_JOURNEY_DATA; }

Session::Session(std::vector<std::string> args) : Session(std::move(args), true) {}

Session::Session(std::vector<std::string> args, bool waitForMain) {
  m_dir = (fs::path(QUARVIN_BUILD_DIR) / "journey" / TestName()).string();
  std::error_code ec;
  fs::remove_all(m_dir, ec);
  m_home = m_dir + "/home";
  fs::create_directories(m_home);
  fs::create_directories(m_dir + "/run");
  // The runtime directory is expected to be accessible to its owner alone, and Qt complains about
  // other permissions.
  chmod((m_dir + "/run").c_str(), 0700);

  // Xvfb picks a free display itself and tells us its number.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  int xvfb = fork();
  if (xvfb == 0) {
    // A session of its own makes the server a group leader, which StopProcess relies on.
    setsid();
    close(fds[0]);
    int log = open((m_dir + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must give up its copy of the write end. Otherwise the read below would never see
  // end of file if Xvfb died before writing its number.
  close(fds[1]);
  m_xvfbPid = xvfb;
  // Reading blocks until Xvfb reports its number, which it does once it is ready for clients, so
  // no separate wait for the display is needed. An end of file before any digit leaves the string
  // empty.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    ADD_FAILURE() << "Xvfb did not start: " << ReadFile(m_dir + "/xvfb.log");
    return;
  }
  m_display = ":" + number;
  if (waitForMain) {
    Start(std::move(args));
  } else {
    StartProgram(args);
  }
}

// The programs go before the X server, so that they are not ended by the loss of their display.
Session::~Session() {
  KillSecond();
  Kill();
  StopProcess(m_xvfbPid);
}

// Replaces a running program but keeps the home directory and display, so a test can restart on
// the files and settings the last run left.
void Session::Start(std::vector<std::string> args) {
  Kill();
  StartProgram(args);
  WaitForMainWindow();
}

void Session::StartProgram(const std::vector<std::string>& args) {
  ++m_runs;
  m_exitStatus = -1;
  m_pid = Launch(args, m_dir + "/program.log");
}

// Runs another instance beside the first, with the same home and display but its own log.
void Session::StartSecond(std::vector<std::string> args) {
  KillSecond();
  m_secondPid = Launch(args, m_dir + "/program2.log");
}

// Reaps the second program if it has ended; its exit status is not kept.
bool Session::SecondRunning() {
  if (m_secondPid <= 0) return false;
  int status = 0;
  if (waitpid(m_secondPid, &status, WNOHANG) == m_secondPid) m_secondPid = -1;
  return m_secondPid > 0;
}

void Session::KillSecond() {
  if (m_secondPid > 0) {
    StopProcess(m_secondPid);
    m_secondPid = -1;
  }
}

std::string Session::SecondLog() { return ReadFile(m_dir + "/program2.log"); }

// Forks and runs the program in the session's home. Everything between fork and exec changes the
// child alone, so the test keeps its own environment. Exit status 126 means the home could not be
// entered, 127 that the program could not be executed.
int Session::Launch(const std::vector<std::string>& args, const std::string& log) {
  int pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(m_home.c_str()) != 0) _exit(126);
    // Appending keeps the output of earlier runs when a test restarts the program.
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    setenv("HOME", m_home.c_str(), 1);
    setenv("DISPLAY", m_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_RUNTIME_DIR", (m_dir + "/run").c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
    // With no session bus the bus library forks the program to start one,
    // from its own thread, while other threads allocate. This sanitizer's
    // allocator is not made safe for a fork: the child can stop for good on
    // a lock another thread held, and the program's start waits for the
    // child (about one start in twenty on a loaded machine). Here the bus
    // is one that is not there, so nothing forks; the optimised build keeps
    // the path a user without a bus takes.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir + "/run/no-session-bus").c_str(), 1);
#endif
    // Values inherited from the developer's desktop would point settings away from the new home,
    // and a scale factor would shift the screen positions that the tests click.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QUARVIN",
                          "SESSION_MANAGER", "QT_SCALE_FACTOR"})
      unsetenv(v);
    std::vector<char*> argv;
    std::string program = QUARVIN_PROGRAM;
    argv.push_back(program.data());
    // execv wants writable, null-terminated pointers, so the arguments are copied; the copy has to
    // live until the call.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void Session::WaitForMainWindow() {
  // The main window is the program's first mapped window wider than the
  // splash screen; then the first paint gets a moment.
  bool up = Poll(30000, [&] {
    // A program that has ended stops the wait at once instead of using up the 30 seconds; the
    // check after the poll reports it.
    if (!Running()) return true;
    std::string out = X("xdotool search --onlyvisible --pid " + std::to_string(m_pid) +
                        " 2>/dev/null | while read w; do xdotool getwindowgeometry --shell $w | "
                        "grep '^WIDTH='; done");
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
      if (std::atoi(line.c_str() + 6) >= 600) return true;
    return false;
  }, 100);
  if (!Running()) ADD_FAILURE() << "the program ended at start: " << Log();
  if (!up) ADD_FAILURE() << "the main window did not appear: " << Log();
  Settle(800);
}

// Collects the exit status without blocking. A death by signal is recorded as the shell does it,
// so signal 11 gives 139. Later calls do nothing, because the pid is cleared.
void Session::Reap() {
  if (m_pid <= 0) return;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
  }
}

bool Session::Running() {
  Reap();
  return m_pid > 0;
}

bool Session::WaitForExit(int timeoutMs) {
  return Poll(timeoutMs, [&] { return !Running(); });
}

// A program stopped here leaves its exit status at -1, since StopProcess reaps it without
// recording one.
void Session::Kill() {
  if (m_pid > 0) {
    StopProcess(m_pid);
    m_pid = -1;
  }
}

std::string Session::Log() { return ReadFile(m_dir + "/program.log"); }

std::string Session::X(const std::string& command, int* exitStatus) {
  return RunTool("export DISPLAY=" + m_display + "; " + command, exitStatus);
}

void Session::Move(int x, int y) {
  X("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void Session::Click(int x, int y, int button) {
  Move(x, y);
  Sleep(60);
  X("xdotool click " + std::to_string(button));
  Sleep(100);
  WaitIdle(5000);
}

// One xdotool command sends both clicks 80 ms apart; two calls of Click would put their pauses and
// idle waits in between.
void Session::DoubleClick(int x, int y) {
  Move(x, y);
  Sleep(60);
  X("xdotool click --repeat 2 --delay 80 1");
  Sleep(150);
  WaitIdle(5000);
}

// Leaves the button down and does not wait for idle; a matching Release has to follow.
void Session::Press(int x, int y, int button) {
  Move(x, y);
  Sleep(60);
  X("xdotool mousedown " + std::to_string(button));
  Sleep(60);
}

void Session::Release(int x, int y, int button) {
  Move(x, y);
  Sleep(60);
  X("xdotool mouseup " + std::to_string(button));
  Sleep(100);
  WaitIdle(5000);
}

void Session::Drag(int x1, int y1, int x2, int y2) {
  Press(x1, y1);
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the steps even and ends exactly on the target: from 221 to
    // 448 the first step is 221 + 227 / 12 = 239 and the twelfth is 448.
    Move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    Sleep(25);
  }
  Release(x2, y2);
}

void Session::Wheel(int x, int y, int notches) {
  Move(x, y);
  Sleep(60);
  // X reports the wheel as buttons, 5 for down and 4 for up, so positive notches scroll down.
  int button = notches > 0 ? 5 : 4;
  int n = notches > 0 ? notches : -notches;
  if (n > 0) X("xdotool click --repeat " + std::to_string(n) + " --delay 40 " + std::to_string(button));
  Sleep(150);
  WaitIdle(5000);
}

// There is no window manager on the display, so nobody gives the focus
// back when a dialog closes: the X focus falls to the root window and the
// program takes no keys. Do what a window manager does: focus the topmost
// mapped window.
void Session::FocusTopWindow() {
  std::string focus = X("xdotool getwindowfocus 2>/dev/null");
  std::set<long> visible;
  {
    std::istringstream in(X("xdotool search --onlyvisible --name . 2>/dev/null"));
    long id;
    while (in >> id) visible.insert(id);
  }
  long focused = std::atol(focus.c_str());
  // A visible window that already has the focus keeps it, even if another lies above it. No answer
  // from xdotool reads as 0, which matches no window.
  if (visible.count(focused)) return;
  // xwininfo lists the root's children topmost first.
  std::istringstream in(X("xwininfo -root -children 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    auto pos = line.find("0x");
    // Named windows have their title in quotes here; this passes over the heading lines and
    // unnamed helper windows.
    if (pos == std::string::npos || line.find('"') == std::string::npos) continue;
    // xwininfo prints ids in hexadecimal and xdotool in decimal, so both are compared as numbers.
    long id = std::strtol(line.c_str() + pos, nullptr, 16);
    if (!visible.count(id)) continue;
    X("xdotool windowfocus --sync " + std::to_string(id) + " 2>/dev/null");
    Sleep(100);
    return;
  }
}

// The keys are not quoted, so several separated by spaces are pressed in turn. Type quotes its
// text, which may hold anything.
void Session::Key(const std::string& keys) {
  FocusTopWindow();
  X("xdotool key --delay 60 -- " + keys);
  Sleep(120);
  WaitIdle(5000);
}

void Session::Type(const std::string& text) {
  FocusTopWindow();
  X("xdotool type --delay 30 -- " + Quote(text));
  Sleep(120);
  WaitIdle(5000);
}

// The fixed pause comes first to let a timer or repaint begin; an idle check alone could succeed
// before the work starts. Running out of time is not reported.
void Session::Settle(int ms) {
  Sleep(ms);
  WaitIdle();
}

namespace {

// A thread's state letter and the nanoseconds it has run, from /proc.
bool ThreadRun(int pid, char& state, long long& ranNs) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  std::string stat = ReadFile(task + "/stat");
  // The program name stands in parentheses and may itself hold spaces or parentheses, so fields
  // are counted from the last closing one.
  auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  state = stat[close + 2];
  std::istringstream sched(ReadFile(task + "/schedstat"));
  if (sched >> ranNs) return true;
  // Without scheduler statistics: user and system time, in clock ticks
  // (fields 14 and 15; the state is field 3).
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::atoll(field.c_str());
    if (i == 15) system = std::atoll(field.c_str());
  }
  // With 100 ticks a second, one tick is 10,000,000 ns, so a single tick between two looks already
  // counts as busy.
  ranNs = (user + system) * (1'000'000'000LL / sysconf(_SC_CLK_TCK));
  return true;
}

}  // namespace

bool Session::WaitIdle(int timeoutMs) {
  // Idle: neither process running nor ready to run, and under 3 ms of
  // processor time in 120 ms (a caret's blink is allowed).
  constexpr int kLookMs = 40, kLooks = 3;
  constexpr long long kQuietNs = 3'000'000;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int quiet = 0;
  long long last[3] = {-1, -1, -1};
  while (std::chrono::steady_clock::now() < until) {
    bool idle = true;
    // The X server is watched too, because it may still be drawing what the program sent before
    // going to sleep.
    const int pids[3] = {m_pid, m_xvfbPid, m_secondPid};
    for (int i = 0; i < 3; ++i) {
      char state = '?';
      long long ran = 0;
      if (pids[i] <= 0 || !ThreadRun(pids[i], state, ran)) continue;  // gone: nothing to wait for
      // The first look has no earlier figure to compare with and goes by the state alone.
      if (state == 'R' || (last[i] >= 0 && ran - last[i] > kQuietNs)) idle = false;
      last[i] = ran;
    }
    quiet = idle ? quiet + 1 : 0;
    // Needs four quiet looks in a row, which span three pauses of 40 ms; one busy look starts the
    // count again.
    if (quiet > kLooks) return true;
    Sleep(kLookMs);
  }
  return false;
}

std::vector<Session::Win> Session::Windows() {
  std::vector<Win> wins;
  std::string out = X(
      "xdotool search --onlyvisible --name . 2>/dev/null | while read w; do "
      "printf '%s\\t%s\\n' \"$w\" \"$(xdotool getwindowname $w)\"; done");
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // The id holds no tab, so the first one ends it and any further tab belongs to the title.
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    wins.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return wins;
}

std::vector<std::string> Session::WindowTitles() {
  std::vector<std::string> titles;
  for (const auto& w : Windows()) titles.push_back(w.title);
  return titles;
}

bool Session::WaitForWindow(const std::string& titlePart, int timeoutMs) {
  return Poll(timeoutMs, [&] {
    for (const auto& w : Windows())
      if (w.title.find(titlePart) != std::string::npos) return true;
    return false;
  }, 100);
}

bool Session::WaitWindowGone(const std::string& titlePart, int timeoutMs) {
  return Poll(timeoutMs, [&] {
    for (const auto& w : Windows())
      if (w.title.find(titlePart) != std::string::npos) return false;
    return true;
  }, 100);
}

std::string Session::ActiveWindowTitle() {
  std::string t = X("xdotool getwindowfocus getwindowname 2>/dev/null");
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

// Takes the first visible window whose title contains the text. With no match the result stays as
// default-constructed, so callers wait for the window first.
Rect Session::WindowRect(const std::string& titlePart) {
  Rect r;
  for (const auto& w : Windows()) {
    if (w.title.find(titlePart) == std::string::npos) continue;
    std::string out = X("xdotool getwindowgeometry --shell " + w.id);
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      int v = std::atoi(line.c_str() + eq + 1);
      if (key == "X") r.x = v;
      if (key == "Y") r.y = v;
      if (key == "WIDTH") r.w = v;
      if (key == "HEIGHT") r.h = v;
    }
    break;
  }
  return r;
}

// Asks the clipboard's owner directly through Xlib: the owner writes the text into a property of
// our window and sends SelectionNotify. The window is never mapped, so window searches do not find
// it. Empty text can mean no owner, a refusal or no answer within two seconds.
std::string Session::Clipboard() {
  ::Display* display = XOpenDisplay(m_display.c_str());
  if (display == nullptr) return {};
  const ::Window me = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom into = XInternAtom(display, "JOURNEY_CLIPBOARD", False);
  XConvertSelection(display, clipboard, utf8, into, me, CurrentTime);
  XFlush(display);
  std::string text;
  Poll(2000, [&] {
    // XNextEvent blocks when nothing is queued; asking XPending first keeps the timeout effective.
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != SelectionNotify) continue;
      if (e.xselection.property != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, me, into, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        if (data != nullptr) {
          text.assign(reinterpret_cast<char*>(data), count);
          XFree(data);
        }
      }
      return true;
    }
    return false;
  });
  XDestroyWindow(display, me);
  XCloseDisplay(display);
  return text;
}

// Works only if the focused window answers Ctrl+C by copying its text; otherwise the clipboard's
// earlier content comes back.
std::string Session::MessageText() {
  Key("ctrl+c");
  Settle(200);
  return Clipboard();
}

// Takes the whole screen as it is at that moment, so callers settle first. The PNG stays in the
// session's directory for a look after a failure.
Image Session::Screenshot(const std::string& name) {
  Image img;
  std::string png = m_dir + "/" + name + ".png";
  X("import -window root " + Quote(png));
  std::string dims = RunTool("identify -format '%w %h' " + Quote(png) + " 2>/dev/null");
  if (std::sscanf(dims.c_str(), "%d %d", &img.width, &img.height) != 2) {
    // The failure has to be recorded here, since two empty images would compare as equal.
    ADD_FAILURE() << "no screenshot " << png;
    img.width = img.height = 0;
    return img;
  }
  std::string raw = RunTool("convert " + Quote(png) + " -depth 8 rgb:-");
  // Three bytes a pixel: a 1280 by 1024 screen must give 3,932,160 bytes, or At would read the
  // wrong places.
  if (raw.size() != static_cast<size_t>(img.width) * img.height * 3) {
    ADD_FAILURE() << "screenshot " << png << " could not be read";
    img.width = img.height = 0;
    return img;
  }
  img.rgb.assign(raw.begin(), raw.end());
  return img;
}

}  // namespace journey
