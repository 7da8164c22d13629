// Printing the form field specifications to PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FormsViewFixture.h"
#include "platform/Prompt.h"

using formstest::Fixture;
using K = FormsTreeNode;

namespace {

std::string PdfText(const std::string& path) {
    const std::string txt = path + ".txt";
    std::remove(txt.c_str());
    const std::string command = "pdftotext -layout '" + path + "' '" + txt + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(txt);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PdfInfo(const std::string& path, const std::string& key) {
    const std::string out = path + ".info";
    const std::string command = "pdfinfo '" + path + "' | grep '" + key + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

FormsPrintOptions To(const std::string& path) {
    FormsPrintOptions options;
    options.outputFile = path;
    std::remove(path.c_str());
    return options;
}

}  // namespace

TEST(FormsPrint, TheCurrentPlacePrintsItsVisibleFieldsWithInheritedValues) {
    Fixture f;
    f.process.GetBaseForm().SetResourceName(VString("BaseRes"), nullptr, 0, 0, 0, 0);
    f.Select(K::kWorkflow, f.orders);
    const std::string path = "forms_current.pdf";
    ASSERT_EQ(f.view.PrintSpecs(To(path)), 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Orders"), std::string::npos) << text;
    EXPECT_NE(text.find("BaseRes"), std::string::npos) << "the process-level name stands in";
    EXPECT_NE(text.find("Orders.OrderNo"), std::string::npos) << text;
    EXPECT_NE(text.find("Must Fill"), std::string::npos) << text;
    EXPECT_NE(text.find("Customer"), std::string::npos) << text;
    EXPECT_NE(text.find("Editable"), std::string::npos) << "inherited from the Base table";
    EXPECT_EQ(text.find("Business Process - Base"), std::string::npos);
}

TEST(FormsPrint, AllSpecificationsSkipsEmptyPlacesAndPrintsEveryCopyInTheOrientation) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);  // Initial and Billing shown, their tables empty
    FormsPrintOptions options = To("forms_all.pdf");
    options.allSpecifications = true;
    options.copies = 2;
    options.landscape = true;
    ASSERT_EQ(f.view.PrintSpecs(options), 1);
    const std::string text = PdfText(options.outputFile);
    EXPECT_NE(text.find("Business Process - Base"), std::string::npos) << text;
    EXPECT_EQ(text.find("Business Process - Initial"), std::string::npos) << "nothing defined";
    EXPECT_EQ(text.find("Billing"), std::string::npos) << text;
    EXPECT_NE(text.find("Orders - Performer"), std::string::npos) << text;
    // Levels: a participant's title stands further in than the Base's.
    auto indent = [&](const std::string& title) {
        const size_t at = text.find(title);
        const size_t start = text.rfind('\n', at);
        return at - (start == std::string::npos ? 0 : start + 1);
    };
    EXPECT_GT(indent("Orders - Performer"), indent("Orders\n"));
    EXPECT_GT(indent("Orders\n"), indent("Business Process - Base"));
    size_t copies = 0;
    for (size_t at = text.find("Business Process - Base"); at != std::string::npos;
         at = text.find("Business Process - Base", at + 1))
        ++copies;
    EXPECT_EQ(copies, 2u) << "both copies printed";
    const std::string size = PdfInfo(options.outputFile, "Page size:");
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "Page size: %lf x %lf", &w, &h), 2) << size;
    EXPECT_GT(w, h) << "landscape kept";
}

TEST(FormsPrint, TheAbortFlagStopsBetweenLines) {
    Fixture f;
    f.Select(K::kBase);
    FormsPrintOptions options = To("forms_abort.pdf");
    int asked = 0;
    options.aborted = [&asked] { return ++asked > 2; };
    EXPECT_EQ(f.view.PrintSpecs(options), 0);
    EXPECT_GT(asked, 2);
}

TEST(FormsPrint, ARefusedPrinterIsReported) {
    Fixture f;
    f.Select(K::kBase);
    FormsPrintOptions options;
    options.device = "No Such Printer";
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    EXPECT_EQ(f.view.PrintSpecs(options), -1);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].request.text.find("refused"), std::string::npos);
}
