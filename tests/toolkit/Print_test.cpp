/*
 * Prints an AppWindow to a file and checks the result: a one-page PDF holding an image, or an SVG
 * with the picture scaled and centred. The fixture fills a 400 by 300 window with red and supplies
 * a temporary folder for the output. Most tests queue the dialog's answer before they start
 * printing; the last one works the dialog itself with synthetic input from a second thread.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include <string>

#include "ToolkitTesting.h"
#include "platform/PrintJob.h"
#include "platform/testing/DialogAnswers.h"
#include "platform/testing/TestInput.h"
#include "support/TestSupport.h"
#include "toolkit/AppWindow.h"

using namespace platform;

namespace {

class Printing : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window.create(20, 20, 400, 300, true);
    // The empty callback draws nothing of its own, and pumping lets the first messages pass before
    // the red fill is made.
    window.setPaintCallback([](int, int, int, int) {});
    toolkittest::pump();
    window.setFillColour(1.0f, 0.0f, 0.0f);
    window.fillRectangle(0, 0, 400, 300);
  }
  AppWindow window;
  testsupport::TempDir dir;
};

TEST_F(Printing, PrintToFileWritesAOnePagePdf) {
  std::string name = dir.file("window.pdf");
  answerNextPrintDialog(name, 600);
  window.print();
  std::string pdf = testsupport::readFile(name);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The [^s] keeps the page tree's "/Type /Pages" out of the count.
  std::regex page("/Type /Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

TEST_F(Printing, AQuitWaitingWhenThePageStartsIsKeptForTheMainLoop) {
  answerNextPrintDialog(dir.file("window.pdf"), 150);
  // Queued before print() runs, so a message loop inside printing could swallow it; the peek below
  // would then find no WM_QUIT.
  postQuitMessage(0);
  window.print();
  Message m;
  ASSERT_TRUE(peekMessage(m, true));
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(Printing, ThePictureIsScaledByTheResolutionRatioAndCentred) {
  // A 400 × 300 window at 96 dots per inch on a 600 dots-per-inch page: 2500 × 1875 dots.
  std::string name = dir.file("window.svg");
  answerNextPrintDialog(name, 600);
  sendMessage(window.windowHandle(), WM_COMMAND, AppWindow::printCommand, 0);
  std::string svg = testsupport::readFile(name);
  ASSERT_FALSE(svg.empty());
  // Page: A4 in points; the picture is 2500 × 1875 dots = 300 × 225 points, centred.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"(width="([0-9.]+)pt" height="([0-9.]+)pt")")));
  double pageWidth = std::stod(m[1]), pageHeight = std::stod(m[2]);
  // An SVG matrix lists a to f: groups 1 and 4 are the scales, 5 and 6 the offset. 300 points for
  // 400 pixels makes a scale of 0.75.
  ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"(matrix\(([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\))")))
      << svg.substr(0, 2000);
  double scaleX = std::stod(m[1]), scaleY = std::stod(m[4]), left = std::stod(m[5]), top = std::stod(m[6]);
  EXPECT_NEAR(400 * scaleX, 300.0, 0.5);
  EXPECT_NEAR(300 * scaleY, 225.0, 0.5);
  // Half the picture is 150 points, so on an A4 page about 595.3 points wide left comes to about
  // 147.6.
  EXPECT_NEAR(left + 150.0, pageWidth / 2, 0.5);
  EXPECT_NEAR(top + 112.5, pageHeight / 2, 0.5);
}

}  // namespace

namespace {

TEST_F(Printing, ThePrintDialogsPrintToFileWritesThePdf) {
  // The dialog offers "output.pdf" in the current directory.
  std::string home = dir.path();
  // The current directory belongs to the whole process, so it is put back for later tests.
  std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(home);
  // print() occupies this thread while the dialog is up, so the input has to come from another.
  std::thread hand([] {
    // Without a window manager the dialog sits in the screen's corner; its first
    // printer row is "Print to File".
    // A busy machine (or a sanitizer build) may take seconds to show it.
    platform::testWaitForWindow("Print", 120000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    platform::testClick(83, 86);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    platform::testKey("Return", true);
    platform::testKey("Return", false);
  });
  window.print();
  hand.join();
  std::filesystem::current_path(kept);
  std::string pdf = testsupport::readFile(home + "/output.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

}  // namespace
