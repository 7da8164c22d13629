/*
 * Prints a business process as a text report: the process data first, then, if chosen, a block for
 * each workflow and molecule in name order. PrintReport gets the options through RunPrintDialog,
 * Print opens the printer document, and WriteCopies walks the process. The dialog choices stay on
 * the report object as flags that decide which parts are written. Output goes through layout
 * helpers such as LabelLine and Indent, which use m_writer and so work only while WriteCopies
 * runs. Links are followed recursively through conditionals, splitters and rendezvous, and a list
 * of branches already met stops loops.
 */
#include "mapview/MapReport.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "MODEL/BPRole.h"
#include "MODEL/CycleTime.h"
#include "MODEL/FollowUp.h"
#include "MODEL/LinkError.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/TTY.h"
#include "foundation/VFont.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VPathString.h"
#include "foundation/VPort.h"
#include "foundation/VReport.h"
#include "fsm/FSM.h"
#include "fsm/MolInterface.h"
#include "mapview/MapPrinter.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/PrintJob.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "shapes/MapFont.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapReport, VObject)
PF_REGISTER_CREATABLE(MapReport, VObject)

namespace {

// String-table texts of the report.
enum : int {
    // The numbers must match the string table, and a text passed to Fill must take its values in
    // the order the call gives them. None of them is 0, because OptionText reads 0 as an option
    // value without a text.
    kDurationFormat = 180,
    kNoRole = 208,
    kRoleAccess = 218,
    kDefaultRole = 219,
    kInitializeFrom = 220,
    kAvailableOnOf = 221,
    kComments = 222,
    kAvailableOn = 226,
    kRecalculation = 310,
    kNone = 1078,
    kColon = 1079,
    kComputed = 1817,
    kCurrentMapDefault = 3501,
    kPerQuadrant = 3510,
    kTotalOnly = 3511,
    kMissingInformation = 3516,
    kRoleAccessOption = 3517,
    kInitialization = 3518,
    kBoth = 3519,
    kShortNames = 3520,
    kLongNames = 3521,
    kDataTables = 3524,
    kFollowups = 3525,
    kMinimumPerformance = 4107,
    kCompletion = 4108,
    kName = 5000,
    kCustomer = 5001,
    kPerformer = 5002,
    kNotes = 5003,
    kTrigger = 5013,
    kWorkflowHeading = 5014,
    kConditionalLine = 5015,
    kComponentHeading = 5016,
    kLinksHeading = 5017,
    kTriggerIf = 5019,
    kWorkflowTarget = 5020,
    kOtherTarget = 5021,
    kDescription = 5022,
    kRolesHeading = 5033,
    kMapAuthor = 5037,
    kProjected = 5039,
    kPolicy = 5056,
    kFollowUpHeading = 5057,
    kLatePerformerResponse = 5058,
    kLatePerformerCompletion = 5059,
    kLateCustomerResponse = 5060,
    kPerformerReminder = 5061,
    kDisabled = 5062,
    kTimes = 5063,
    kComputedCycleTime = 5064,
    kType = 5066,
    kTotals = 5067,
    kRequest = 5068,
    kOffer = 5069,
    kShortName = 5071,
    kSuite = 5075,
    kInputModel = 5076,
    kDefaultFonts = 5079,
    kHoursPerDay = 5080,
    kParticipants = 5081,
    kObservers = 5082,
    kCycleTimes = 5083,
    kDisplayOptions = 5084,
    kConditions = 5085,
    kComponentNames = 5086,
    kLinkLabels = 5087,
    kNormalLinks = 5088,
    kExceptionLinks = 5089,
    kAnnotations = 5090,
    kPageBreaks = 5091,
    kDataIndicator = 5092,
    kWorkflowRoles = 5093,
    kFromQueue = 5094,
    kFlow = 5096,
    kFlowNone = 5097,
    kFlowAdvance = 5098,
    kFlowContinue = 5099,
    kTemplate = 5100,
    kProperties = 5101,
    kMethods = 5102,
    kUserScript = 5103,
    kStop = 5104,
    kSplitterLine = 5105,
    kRendezvousLine = 5106,
    kOnAll = 5107,
    kOnAny = 5108,
    kAlreadyListed = 5109,
    kIf = 5110,
    kElseIf = 5111,
    kElse = 5112,
    kEndIf = 5113,
    kOptionName = 5114,
    kProcessHeading = 7303,
    kBold = 8228,
    kItalic = 8229,
    kInconsistent = 9905,
    kOnce = 11770,
    kHourly = 11771,
    kDaily = 11772,
    kWeekly = 11773,
    kMonthly = 11774,
    kNoTemplate = 21336,
};

// Text kinds of the state machines.
constexpr int32_t kInternalName = 1;
// Link ends hold internal names, so EndLabel searches the machine with kInternalName and then asks
// for this kind to get the text that is printed.
constexpr int32_t kLabel = 3;

std::string Text(int id) {
    return LoadedString(id).Str();
}

// Fills a report format: every %c is the double quote, every %s and %d the
// next of the values in turn (a format with more places than values gets
// empty texts), %% a percent sign. The formats come from the string table;
// the values are never read as formats.
std::string Fill(const std::string& format, std::initializer_list<std::string> values) {
    // For example, "%c%s%c: %d%%" with the values A and 3 becomes "A": 3%. Values left over at the
    // end of the format are dropped without notice.
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out.push_back(c);
            continue;
        }
        // The increment uses up the character after the percent sign, so "%%s" gives the plain
        // text %s and takes no value. A percent sign that ends the format has no such character
        // and is copied as it stands by the test above.
        const char kind = format[++i];
        if (kind == 'c') {
            out.push_back('"');
        } else if (kind == 's' || kind == 'd') {
            if (next != values.end()) out += *next++;
        } else if (kind == '%') {
            out.push_back('%');
        } else {
            // An unknown kind is kept with its percent sign, so "%x" prints as %x and the next
            // value stays available for the next place.
            out.push_back('%');
            out.push_back(kind);
        }
    }
    return out;
}

std::string Fill(int id, std::initializer_list<std::string> values) {
    return Fill(Text(id), values);
}

std::string OnOff(int32_t value) {
    return value != 0 ? "ON" : "OFF";
}

// A null component gives an empty text. PrintParticipant relies on this: it passes the result of
// FindComponent straight in and tests the name instead of the pointer.
std::string DisplayName(WfComponent* component) {
    if (component == nullptr) return std::string();
    VString name;
    component->GetDisplayName(name, 1);
    return name.Str();
}

std::string Duration(const CycleTime& time) {
    VString text;
    MapReport::FormatDuration(time, text);
    return text.Str();
}

// A null anchor is no branch, since dynamic_cast of null yields null. A link without a target
// therefore takes the plain target path and reaches TargetLine, which accepts null.
bool IsBranch(const WfAnchor* anchor) {
    return dynamic_cast<const WfConditional*>(anchor) != nullptr ||
           dynamic_cast<const WfSplitter*>(anchor) != nullptr ||
           dynamic_cast<const WfRendezvous*>(anchor) != nullptr;
}

// The kind line of a branch, filled with the text after its kind word.
std::string BranchText(const WfAnchor* branch, const std::string& rest) {
    if (dynamic_cast<const WfSplitter*>(branch) != nullptr) return Fill(kSplitterLine, {rest});
    if (dynamic_cast<const WfRendezvous*>(branch) != nullptr) return Fill(kRendezvousLine, {rest});
    // Whatever is neither splitter nor rendezvous gets the conditional line. That holds because
    // PrintBranch and its callers pass only anchors that IsBranch has accepted; a new branch kind
    // needs a test here as well as there.
    return Fill(kConditionalLine, {rest});
}

// The label the user sees of the act or state stored at a link end, from
// the state machine of the anchor at that end. A name the machine does not
// know has an empty label.
std::string EndLabel(WfAnchor* anchor, bool isAct, const VString& name) {
    FSM* machine = anchor != nullptr ? anchor->GetMachine() : nullptr;
    if (machine == nullptr) return std::string();
    const char* text = nullptr;
    if (isAct) {
        const uint8_t act = machine->FindAct(name.Str().c_str(), kInternalName);
        // Code 0 stands for a name that was not found, so a text is requested only for other
        // codes. A null text from the machine also ends as an empty label.
        if (act != 0) text = machine->GetActText(act, kLabel);
    } else {
        const uint8_t state = machine->FindState(name.Str().c_str(), kInternalName);
        if (state != 0) text = machine->GetStateText(state, kLabel);
    }
    return text != nullptr ? std::string(text) : std::string();
}

// Collects the links that leave an anchor, in the order the process delivers them; PrintBranch
// depends on that order to tell the first condition from the later ones. Objects that are not
// WfLink are dropped. The pointers are borrowed: they outlive the local collection, and the
// callers do not delete them.
std::vector<WfLink*> OutgoingLinks(WfBusProcess* process, const WfAnchor* anchor) {
    std::vector<WfLink*> links;
    if (process == nullptr || anchor == nullptr) return links;
    VOrdCollect found;
    process->GetOutgoingLinks(anchor, found);
    for (int32_t i = 0; i < found.GetCount(); ++i)
        if (auto* link = dynamic_cast<WfLink*>(found.At(i))) links.push_back(link);
    return links;
}

// Counts only errors of fatal severity, so lesser ones do not make the process print as
// inconsistent. A process without an error list counts as having none.
int32_t CountErrors(WfBusProcess* process) {
    const VOwnedCollect<LinkError>* errors = process->GetErrors();
    if (errors == nullptr) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < errors->GetCount(); ++i)
        if (errors->At(i)->GetSeverity() == LinkError::kFatal) ++count;
    return count;
}

// The period of a follow-up by number; a number outside the table has no
// name and prints nothing between its separators.
std::string PeriodName(int32_t period) {
    switch (period) {
        case FollowUp::kHourly:
            return Text(kHourly);
        case FollowUp::kDaily:
            return Text(kDaily);
        case FollowUp::kWeekly:
            return Text(kWeekly);
        case FollowUp::kMonthly:
            return Text(kMonthly);
        case FollowUp::kOnce:
            return Text(kOnce);
        default:
            return std::string();
    }
}

// A value of a display option by its table of texts; a value outside the
// table prints nothing.
std::string OptionText(int32_t value, std::initializer_list<int> texts) {
    // With the texts {kNone, kShortNames, kLongNames}, value 2 gives the text of kLongNames, while
    // 3 and -1 give an empty text. The range test must come before the pointer arithmetic below,
    // which has no check of its own.
    if (value < 0 || value >= static_cast<int32_t>(texts.size())) return std::string();
    const int id = *(texts.begin() + value);
    return id != 0 ? Text(id) : std::string();
}

}  // namespace

// The report borrows all the pointers it is given and frees none of them, so they must outlive it.
// The port is fetched once here; a null printer leaves it null, and BoldHeading then prints
// without bold.
MapReport::MapReport(MapPrinter* printer, ReportSections* sections, int32_t mode, pf::Window* owner)
    : m_port(printer != nullptr ? printer->GetMapPort() : nullptr),
      m_printer(printer),
      m_sections(sections),
      m_owner(owner),
      m_mode(mode) {}

MapReport::~MapReport() = default;

// Ends the object's life, so it may be called only on a report created with new, and the pointer
// is dead afterwards. The report that PrintReport keeps on the stack must not be passed through
// here.
int32_t MapReport::Free() {
    delete this;
    return 1;
}

// ---------------------------------------------------------------- dialog

int32_t MapReport::PrintReport(MapPrinter* printer, WfBusProcess* process, ReportSections* sections,
                               pf::Window* owner) {
    if (printer == nullptr || process == nullptr) return 0;
    // RunPrintDialog gives up when the printer has no settings, so a printer used for the first
    // time gets the default device here. Without this step the dialog would not appear.
    if (printer->GetPrinterSettings() == nullptr) {
        auto settings = std::make_unique<pf::PrinterSettings>();
        settings->device = pf::DefaultPrinterName();
        printer->SetPrinterSettings(std::move(settings));
        printer->ReadPrinterCaps(0);
    }
    // The report lives only inside the lambda, which captures its surroundings by reference. The
    // result is 0 when the dialog is cancelled or the printer cannot be opened, and 1 once a
    // document was started, even if the user cancels it later in the progress window.
    return printer->PrintWrapped(process, [&]() -> int32_t {
        MapReport report(printer, sections, 0, owner);
        if (report.RunPrintDialog() != 1) return 0;
        return report.Print(process);
    });
}

// Returns 1 if the user confirmed. Until then neither the flags of the report nor the settings of
// the printer are touched: the dialog works on its own record, and the results are copied out
// after OK.
int32_t MapReport::RunPrintDialog() {
    const pf::PrinterSettings* current =
        m_printer != nullptr ? m_printer->GetPrinterSettings() : nullptr;
    if (current == nullptr) return 0;
    pf::Window* owner = m_owner != nullptr ? m_owner : pf::GetMainWindow();
    ReportPrintDialog dialog(kTemplateName, ReportPrintDialog::kReport, 0, *current, owner);
    // This is a reference into the dialog, so what is written before DoModal presets the dialog,
    // and what is read after it are the choices of the user.
    pf::PrintDlgRecord& record = dialog.GetRecord();
    // The number of pages is not known before the report is written, so printing a page range or a
    // selection is not offered, and the page fields below are all set to 1.
    record.flags |= pf::pd::kNoSelection | pf::pd::kNoPageNums;
    record.fromPage = record.toPage = record.minPage = record.maxPage = 1;
    record.copies = 1;
    // The report always prints in portrait; the application's orientation
    // comes back when the printer's settings are restored after it.
    record.printer.landscape = false;
    if (dialog.DoModal() != pf::dlgid::kOk) return 0;

    auto chosen = std::make_unique<pf::PrinterSettings>(record.printer);
    summary = dialog.summary;
    policyDocument = dialog.policyDocument;
    components = dialog.components;
    links = dialog.links;
    applicationData = dialog.applicationData;
    scripts = dialog.scripts;
    formFields = dialog.formFieldSpecifications;
    protocol = dialog.protocol;
    roles = dialog.roles;
    copies = std::max(record.copies, 1);
    // The copies are made in one place only, or they would multiply. For three copies without
    // collation the printer is set to 3 and the report is written once. With collation the printer
    // is set to 1, and WriteCopies runs through the whole report three times.
    if ((record.flags & pf::pd::kCollate) == 0) {
        // Uncollated copies are the printer's: the report is produced once.
        chosen->copies = copies;
        copies = 1;
    } else {
        chosen->copies = 1;
    }
    // The names must be read before the settings are moved into the printer below, because chosen
    // is null after the move.
    m_deviceName.Assign(chosen->device.c_str());
    m_outputName.Assign(chosen->outputFile.c_str());
    m_driverName.Assign("");
    // The printer takes ownership of the new settings and then reads its capabilities again, since
    // the user may have picked another device. The pointer current must not be used from here on.
    m_printer->SetPrinterSettings(std::move(chosen));
    m_printer->ReadPrinterCaps(0);
    return 1;
}

// ---------------------------------------------------------------- printing

int32_t MapReport::Print(WfBusProcess* process) {
    // Returns 1 if a document was started and 0 if none could be. A document cancelled halfway
    // also returns 1, but skips the outcome report at the end.
    const pf::PrinterSettings* settings =
        m_printer != nullptr ? m_printer->GetPrinterSettings() : nullptr;
    pf::Window* main = m_owner != nullptr ? m_owner : pf::GetMainWindow();
    if (process == nullptr || settings == nullptr) {
        VReport(pf::kMbOk | pf::kMbIconExclamation, nullptr, main, Text(kPrinterNotOpened).c_str());
        return 0;
    }
    // The copy keeps the settings this run started with, so the outcome report at the end does not
    // depend on what the printer object holds by then.
    const pf::PrinterSettings used = *settings;
    m_documentPath.Assign(process->GetPath().GetText());
    VString documentName;
    process->GetPath().GetFileName(documentName);
    // The text shown as the destination is the output file if one was chosen, otherwise the
    // default PDF file for the PDF printer, otherwise the name of the device.
    std::string port = m_outputName.Str();
    if (port.empty())
        port =
            settings->device == pf::kPdfPrinterName ? pf::DefaultPdfOutputFile() : settings->device;

    auto progress =
        std::make_unique<PrintAbortDlg>(main, documentName.Str(), settings->device, port);
    m_progressDialog = progress.get();
    // The main window takes no input while the report is written, so the user cannot edit the
    // process under the loops that read it. The progress window remains usable for Cancel. Each
    // way out of this method below this line has to enable the window again.
    if (main != nullptr) main->EnableWindow(false);

    int32_t result = 0;
    bool finished = false;
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(*settings);
    // If either the device context or the document cannot be opened, the whole block is skipped
    // and result stays 0, which leads to the message at the end.
    if (dc && dc->StartDoc("Report") > 0) {
        // In text mode one logical unit is one device pixel, which is the unit of the margins
        // computed below.
        dc->SetMapMode(pf::mm::kText);
        dc->SetTextColor(pf::Rgb(0, 0, 0));
        // The device context has to be attached before the margins are computed and before the
        // writer is built, as both work through the printer object.
        m_printer->AttachDC(dc.get());
        m_printer->ComputeMarginPixels();
        // Only mode 0, the one PrintReport passes, writes any text; with another mode the document
        // is opened and closed without content.
        if (m_mode == 0) {
            // The writer is local to this block, so it is gone before the document is ended and
            // before the device context is detached from the printer.
            TTY writer(m_printer, m_progressDialog);
            WriteCopies(process, writer);
            writer.NewPage(true);
        }
        // A Cancel in the progress window drops the document.
        finished = PrintAbortProc();
        if (finished)
            dc->EndDoc();
        else
            dc->AbortDoc();
        // The printer object outlives the local device context, so it must let go of it before dc
        // is reset below, or it would keep a dangling pointer.
        m_printer->AttachDC(nullptr);
        result = 1;
    }

    // The main window is enabled before the progress window is destroyed. A window that is still
    // disabled cannot be activated, and the focus could then pass to another application.
    if (main != nullptr) {
        main->EnableWindow(true);
        main->BringWindowToTop();
    }
    // The member points into the object that progress owns, so it is cleared before that object
    // goes.
    m_progressDialog = nullptr;
    progress->DestroyWindow();
    progress.reset();
    if (main != nullptr) main->SetFocus();
    dc.reset();
    // A printer that cannot be opened printed nothing: the user is told,
    // and the command does not count as printed.
    if (result == 0)
        VReport(pf::kMbOk | pf::kMbIconExclamation, nullptr, main, Text(kPrinterNotOpened).c_str());
    else if (finished)
        ReportPrintOutcome(main, used, true);
    return result;
}

// Sets m_writer for the time of the run and clears it afterwards, so the layout helpers and the
// Print methods that use them must not be called from outside this loop. The number of copies is
// raised to at least 1, so a report whose dialog never ran still prints once.
void MapReport::WriteCopies(WfBusProcess* process, TTY& writer) {
    if (process == nullptr) return;
    m_writer = &writer;
    for (int32_t copy = 1; copy <= std::max(copies, 1); ++copy) {
        PrintProcessSections(process);
        if (components != 0) PrintComponents(process);
    }
    m_writer = nullptr;
}

// ---------------------------------------------------------------- layout

void MapReport::LabelLine(int label, const std::string& value) {
    LabelLine(Text(label), value);
}

// The second argument of Write tells whether the line ends there. The label leaves the line open,
// the tab moves to the value column, and the value closes the line even when it is empty.
void MapReport::LabelLine(const std::string& label, const std::string& value) {
    m_writer->Write(label.c_str(), false);
    m_writer->Tab();
    m_writer->Write(value.c_str(), true);
}

void MapReport::BlankLine() {
    m_writer->Write("", true);
}

void MapReport::Heading(int text) {
    m_writer->Write(Text(text).c_str(), true);
}

// Bold is switched on in the font of the map port just for this one line and switched off after
// it, so the font is not bold afterwards whatever it was before. Without an open port the heading
// is still printed, only plain.
void MapReport::BoldHeading(int text) {
    VFont* font = m_port != nullptr && m_port->IsOpen() ? m_port->GetFont() : nullptr;
    if (font != nullptr) font->SetBold(true);
    Heading(text);
    if (font != nullptr) font->SetBold(false);
}

void MapReport::Indent(int32_t levels) {
    m_writer->TabByPair(levels);
}

void MapReport::Line(const std::string& text) {
    m_writer->Write(text.c_str(), true);
}

// Serves workflows, molecules and rendezvous alike, so a new return mode needs to be added only
// here. An unknown number gives an empty text.
std::string MapReport::FlowText(int32_t option) const {
    switch (option) {
        case 0:
            return Text(kFlowNone);
        case 1:
            return Text(kFlowAdvance);
        case 2:
            return Text(kFlowContinue);
        default:
            return std::string();
    }
}

// The values are handed over in the order days, hours, minutes, which the format text has to
// follow. All three are passed even when they are 0.
void MapReport::FormatDuration(const CycleTime& time, VString& out) {
    out.Assign(
        Fill(kDurationFormat, {std::to_string(time.GetDays()), std::to_string(time.GetHours()),
                               std::to_string(time.GetMinutes())})
            .c_str());
}

// Builds face, size and styles separated by single blanks: Arial in size 10 with bold gives "Arial
// 10 " followed by the bold text. A font without styles ends after the size.
void MapReport::FormatFont(VString& out, const VFont& font) {
    std::string text = font.GetFaceName() + " " + std::to_string(font.GetSize());
    if (font.IsBold()) text += " " + Text(kBold);
    if (font.IsItalic()) text += " " + Text(kItalic);
    out.Assign(text.c_str());
}

// ---------------------------------------------------------------- process part

void MapReport::PrintProcessSections(WfBusProcess* process) {
    BlankLine();
    BoldHeading(kProcessHeading);
    LabelLine(kName, process->GetName().Str());
    BlankLine();
    if (summary != 0) {
        LabelLine(kMapAuthor, process->GetMapAuthor().Str());
        LabelLine(kProjected, Duration(process->GetProjectedCycleTime()));
        std::string computed;
        // The order of the tests is the order of precedence: a pending check hides everything
        // else, then a fatal error, and a duration is printed only if neither applies. A time is
        // thus not shown next to a state that makes it unreliable.
        if (process->NeedsCheck() != 0)
            computed = Text(kRecalculation);
        else if (CountErrors(process) != 0)
            computed = Text(kInconsistent);
        else
            computed = Duration(process->GetSpecifiedCycleTime());
        LabelLine(kComputedCycleTime, computed);
        LabelLine(kSuite, process->GetSuite().Str());
        LabelLine(kHoursPerDay, std::to_string(process->GetHoursPerDay()));
        BlankLine();
        LabelLine(kInputModel,
                  Text(process->GetInputCompletion() == 0 ? kMinimumPerformance : kCompletion));
        BlankLine();
        PrintDisplayOptions(process);
        BlankLine();
    }
    if (policyDocument != 0) {
        LabelLine(kPolicy, process->GetPolicyDocument().Str());
        BlankLine();
    }
    if (roles != 0) PrintRoles(process);
    PagePrinter* printer = m_printer;
    // A null component asks the sections for the data of the process itself. The last argument
    // depends on the section: scripts get 0 here, 1 for a workflow and 2 for a molecule, while the
    // other sections get 1 here and 0 for a workflow.
    if (m_sections != nullptr && printer != nullptr) {
        if (applicationData != 0) {
            m_sections->PrintDataSection(*printer, nullptr, *m_writer, 1);
            BlankLine();
        }
        if (scripts != 0) {
            m_sections->PrintScriptsSection(*printer, nullptr, *m_writer, 0);
            BlankLine();
        }
        if (protocol != 0) {
            m_sections->PrintProtocolSection(*printer, nullptr, *m_writer, 1);
            BlankLine();
        }
        if (formFields != 0) {
            m_sections->PrintFormsSection(*printer, nullptr, *m_writer, 1);
            BlankLine();
        }
    }
}

void MapReport::PrintDisplayOptions(WfBusProcess* process) {
    const DisplayOptions& o = process->GetDisplayOptions();
    // Customer, performer and observers share this table, indexed by the option value: 0 is none,
    // 1 role access, 2 initialization and 3 both. Reordering it changes the text of all three
    // rows. The values live as long as this variable, so the list must not be kept beyond the
    // method.
    const std::initializer_list<int> participants = {kNone, kRoleAccessOption, kInitialization,
                                                     kBoth};
    // The set the map shows (chosen on the General page or the Options
    // submenu); a map that never chose one shows its own values.
    const VString& setName = process->GetDisplaySetName();
    const std::pair<int, std::string> rows[] = {
        {kOptionName, setName.IsEmpty() ? Text(kCurrentMapDefault) : setName.Str()},
        {kConditions, OnOff(o.ShowCOS)},
        {kComponentNames, OptionText(o.ShowTitle, {kNone, kShortNames, kLongNames})},
        {kCustomer, OptionText(o.ShowCustomer, participants)},
        {kPerformer, OptionText(o.ShowPerformer, participants)},
        {kObservers, OptionText(o.ShowObservers, participants)},
        {kWorkflowRoles, OptionText(o.ShowRoleNames, {0, kShortNames, kLongNames})},
        {kLinkLabels, OnOff(o.ShowLinkLabels)},
        {kNormalLinks, OnOff(o.ShowNormalLinks)},
        {kExceptionLinks, OnOff(o.ShowExceptionLinks)},
        {kCycleTimes, OptionText(o.CycleTimes, {kNone, kPerQuadrant, kTotalOnly, kBoth})},
        {kAnnotations, OnOff(o.ShowTextObjects)},
        {kPageBreaks, OnOff(o.PageBreaks)},
        {kDataIndicator,
         OptionText(o.DataIndicator, {kNone, kMissingInformation, kDataTables, kFollowups})},
    };
    Heading(kDisplayOptions);
    for (const auto& [label, value] : rows) {
        Indent(1);
        LabelLine(label, value);
    }
    BlankLine();
    Heading(kDefaultFonts);
    const std::pair<int, int> fonts[] = {
        {kAnnotations, kTextFont}, {kComponentNames, kDefaultFont}, {kWorkflowRoles, kRoleFont},
        {kConditions, kCosFont},   {kLinkLabels, kLabelFont},       {kCycleTimes, kCycleFont},
    };
    // One font object serves all rows. Face, size, bold and italic are all set again before it is
    // formatted, so nothing carries over from the row before, and the starting values given here
    // are never printed.
    MapFont font("Arial", 10);
    for (const auto& [label, kind] : fonts) {
        const FontSetting& record = process->GetDefaultFontRecord(kind);
        std::string value;
        // A record without a face or with size 0 counts as not set: its label is printed with an
        // empty value.
        if (!record.face.Str().empty() && record.size != 0) {
            font.SetFace(record.face.Str().c_str());
            font.SetSize(record.size);
            font.SetBold(record.bold != 0);
            font.SetItalic(record.italic != 0);
            VString text;
            FormatFont(text, font);
            value = text.Str();
        }
        Indent(1);
        LabelLine(label, value);
    }
}

// Prints name, short name and description of the roles in table order. A missing or empty table
// prints nothing, not even the heading.
void MapReport::PrintRoles(WfBusProcess* process) {
    RoleTable* table = process->GetRoleTable();
    if (table == nullptr) return;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        const BPRole* role = table->GetAt(i);
        if (role == nullptr) continue;
        if (i == 0) Heading(kRolesHeading);
        Indent(1);
        LabelLine(kName, role->GetName());
        Indent(1);
        LabelLine(kShortName, role->GetShortName());
        Indent(1);
        LabelLine(kDescription, role->GetDescription());
        BlankLine();
    }
}

// ---------------------------------------------------------------- components

void MapReport::PrintComponents(WfBusProcess* process) {
    struct Entry {
        std::string name;
        WfComponent* component;
    };
    std::vector<Entry> entries;
    // Other kinds of component get no block of their own. The display name is fetched once here
    // rather than in the comparison, which the sort calls many times.
    for (int32_t i = 0; i < process->GetComponentCount(); ++i) {
        WfComponent* component = process->GetComponentAt(i);
        if (dynamic_cast<WfWorkflow*>(component) != nullptr ||
            dynamic_cast<WfMolecule*>(component) != nullptr)
            entries.push_back({DisplayName(component), component});
    }
    // Byte by byte, upper case before lower case; equal names keep the
    // order of the component list.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    for (const Entry& entry : entries) {
        m_writer->Rule();
        // The filter above admits workflows and molecules only, so what is not a workflow can be
        // cast to WfMolecule without another test. Admitting a further kind there requires a
        // branch here too.
        if (auto* workflow = dynamic_cast<WfWorkflow*>(entry.component))
            PrintWorkflow(process, workflow);
        else
            PrintComponent(process, static_cast<WfMolecule*>(entry.component));
    }
}

void MapReport::PrintWorkflow(WfBusProcess* process, WfWorkflow* workflow) {
    BoldHeading(kWorkflowHeading);
    LabelLine(kName, DisplayName(workflow));
    LabelLine(kShortName, workflow->GetShortName().Str());
    // Protocol type 1 is a request and any other value counts as an offer. The same decision picks
    // the built-in template and the template type compared below.
    const bool request = workflow->GetProtocolType() == 1;
    LabelLine(kType, Text(request ? kRequest : kOffer));
    std::string templateName = Text(kNoTemplate);
    const WfTemplate* chosen = workflow->GetTemplate().GetBaseTemplate();
    WfAppModel* model = process->GetAppModel();
    const WfTemplate* builtIn = model == nullptr ? nullptr
                                : request        ? &model->GetRequestTemplate()
                                                 : &model->GetOfferTemplate();
    // The built-in template of the protocol is reported as no template, the same as when none is
    // chosen. Any other has to be in the list of the process and of the matching type, or the text
    // for no template stays.
    if (chosen != nullptr && chosen != builtIn) {
        const int32_t type = request ? WfTemplate::kRequest : WfTemplate::kOffer;
        // The pointer is compared with the list entries first, and the chosen template is read
        // only after a match, so one that has left the list is not touched in this loop.
        VOwnedCollect<WfTemplate>& templates = process->GetTemplates();
        for (int32_t i = 0; i < templates.GetCount(); ++i)
            if (templates.At(i) == chosen && chosen->GetType() == type) {
                templateName = chosen->GetName().Str();
                break;
            }
    }
    LabelLine(kTemplate, templateName);
    BlankLine();

    Heading(kParticipants);
    Indent(1);
    Heading(kCustomer);
    PrintParticipant(process, workflow->GetCustomer());
    Indent(1);
    Heading(kPerformer);
    PrintParticipant(process, workflow->GetPerformer());
    Indent(1);
    Heading(kObservers);
    PrintParticipant(process, workflow->GetObservers());
    BlankLine();

    Heading(kCycleTimes);
    PrintCycleTimes(process, workflow);
    BlankLine();
    Heading(kFollowUpHeading);
    PrintFollowUps(workflow);
    BlankLine();
    LabelLine(kConditions, workflow->GetConditions().Str());
    BlankLine();
    LabelLine(kNotes, workflow->GetNotes().Str());
    BlankLine();
    if (links != 0) PrintLinks(process, workflow);
    // The flow line tells what a return from the workflow does, so it is left out for the primary
    // one.
    if (workflow->IsPrimary() == 0) {
        LabelLine(kFlow, FlowText(workflow->GetReturnMode()));
        BlankLine();
    }
    PagePrinter* printer = m_printer;
    // Everything below needs the sections, so the method ends here without them. Lines that should
    // print in any case belong above this return.
    if (m_sections == nullptr || printer == nullptr) return;
    if (applicationData != 0) {
        m_sections->PrintDataSection(*printer, workflow, *m_writer, 0);
        BlankLine();
    }
    if (scripts != 0) {
        m_sections->PrintScriptsSection(*printer, workflow, *m_writer, 1);
        BlankLine();
    }
    if (protocol != 0) {
        m_sections->PrintProtocolSection(*printer, workflow, *m_writer, 0);
        BlankLine();
    }
    if (formFields != 0) {
        m_sections->PrintFormsSection(*printer, workflow, *m_writer, 0);
        BlankLine();
    }
}

// The allowed roles are printed in every mode; the mode then adds how the participant is filled
// in. An unknown mode adds nothing.
void MapReport::PrintParticipant(WfBusProcess* process, Participant& participant) {
    Indent(2);
    LabelLine(kRoleAccess, participant.GetAllowedRoles().JoinNames());
    switch (participant.GetMode()) {
        case 1: {
            const BPRole* role = participant.GetInitRole();
            Indent(2);
            LabelLine(kDefaultRole, role != nullptr ? role->GetName() : Text(kNoRole));
            break;
        }
        case 2:
            Indent(2);
            Line(Text(kFromQueue));
            break;
        case 3: {
            std::string sources;
            for (int32_t i = 0; i < participant.GetSourceCount(); ++i) {
                WfSource* source = participant.GetSourceAt(i);
                // Missing sources are skipped before the separator is added, so A, a null entry
                // and B give "A, B" without a doubled comma.
                if (source == nullptr) continue;
                if (!sources.empty()) sources += ", ";
                sources += source->GetText(1).Str();
            }
            Indent(2);
            LabelLine(kInitializeFrom, sources);
            const std::string object =
                DisplayName(process->FindComponent(participant.GetAvailableOn()));
            const std::string step = participant.GetAvailableStep().Str();
            // The line depends on the component being found, because a step means nothing without
            // the object it belongs to. With a step the format takes the step first and the object
            // second.
            if (!object.empty()) {
                Indent(2);
                Line(step.empty() ? Fill(kAvailableOn, {object})
                                  : Fill(kAvailableOnOf, {step, object}));
            }
            if (!participant.GetNotes().Str().empty()) {
                Indent(2);
                LabelLine(kComments, participant.GetNotes().Str());
            }
            break;
        }
        default:
            break;
    }
}

void MapReport::PrintCycleTimes(WfBusProcess* process, WfWorkflow* workflow) {
    FSM* machine = workflow->GetMachine();
    uint16_t count = 0;
    CodeList statuses;
    // The machine reports the number of its statuses through count. Without a machine count stays
    // 0 and the list empty, so the labels below stay empty while the times are still printed.
    if (machine != nullptr) statuses = machine->GetStatuses(count);
    const WfCycleTime& specified = workflow->GetSpecifiedTimes();
    for (int32_t phase = 0; phase < 4; ++phase) {
        Indent(1);
        std::string label;
        // The third phase takes its label from the process when that uses completion as its input
        // model; this test has to come before the general one, which would otherwise print the
        // status label of the machine.
        if (phase == 2 && process->GetInputCompletion() == 1) {
            label = Text(kCompletion);
        } else if (phase < count && statuses) {
            // The machine cannot be null at this point, because count is above 0 only if a machine
            // has set it.
            const char* text = machine->GetStatusText(statuses[static_cast<size_t>(phase)], kLabel);
            if (text != nullptr) label = text;
        }
        m_writer->Write(label.c_str(), false);
        m_writer->Write(Text(kColon).c_str(), false);
        m_writer->Tab();
        // The loop counts from 0 to match the status list, but the phases of the cycle time are
        // numbered from 1 to 4, so index 0 reads phase 1 and index 3 reads phase 4.
        const CycleTime* time = specified.GetPhase(phase + 1);
        // A phase without a time of its own, or with one not marked as specified, shows the text
        // for a computed time instead of a duration of zero.
        const std::string value =
            time != nullptr && time->GetSpecified() != 0 ? Duration(*time) : Text(kComputed);
        m_writer->Write(value.c_str(), true);
    }
    CycleTime total;
    workflow->GetPhaseTimeSum(total);
    Indent(1);
    LabelLine(kTotals, Duration(total));
}

void MapReport::PrintFollowUps(WfWorkflow* workflow) {
    FollowUp& followUp = workflow->GetFollowUp();
    // The table sets the order on paper: customer response, performer response, performer
    // completion. The entries are pointers into the follow-up of the workflow, not copies.
    const std::pair<int, const FollowUp::Entry*> entries[] = {
        {kLateCustomerResponse, &followUp.CustomerResponse()},
        {kLatePerformerResponse, &followUp.LateResponse()},
        {kLatePerformerCompletion, &followUp.LateCompletion()},
    };
    for (const auto& [heading, entry] : entries) {
        Indent(1);
        Heading(heading);
        Indent(2);
        // An enabled entry prints its delay, its period and its count, separated by commas. No
        // blank is added between the count and the text after it, so that text has to bring its
        // own.
        Line(entry->enabled != 0 ? Duration(entry->delay) + ", " + PeriodName(entry->repeat) +
                                       ", " + std::to_string(entry->times) + Text(kTimes)
                                 : Text(kDisabled));
    }
    // The reminder has a delay but no period or count, so it is printed apart from the table
    // above.
    Indent(1);
    Heading(kPerformerReminder);
    Indent(2);
    Line(followUp.GetReminderEnabled() != 0 ? Duration(followUp.ReminderDelay()) : Text(kDisabled));
}

void MapReport::PrintComponent(WfBusProcess* process, WfMolecule* component) {
    BoldHeading(kComponentHeading);
    LabelLine(kName, DisplayName(component));
    LabelLine(kShortName, component->GetShortName().Str());
    // A node may have no interface: an empty type and no members.
    const MolInterface* molInterface = component->GetInterface();
    LabelLine(kType, molInterface != nullptr ? molInterface->GetName().Str() : std::string());
    BlankLine();
    if (links != 0) PrintLinks(process, component);
    Heading(kProperties);
    // The counts come from the interface but the items from the component. Without an interface
    // the count is 0 and the component is not asked, yet the heading still prints. The methods
    // below follow the same pattern.
    const int32_t properties = molInterface != nullptr ? molInterface->GetPropertyCount() : 0;
    for (int32_t i = 0; i < properties; ++i)
        if (const MolProperty* property = component->GetProperty(i)) {
            Indent(1);
            Line(property->GetName().Str());
        }
    BlankLine();
    Heading(kMethods);
    const int32_t methods = molInterface != nullptr ? molInterface->GetMethodCount() : 0;
    for (int32_t i = 0; i < methods; ++i)
        if (const MolMethod* method = component->GetMethod(i)) {
            Indent(1);
            Line(method->GetName().Str());
        }
    BlankLine();
    // Unlike PrintWorkflow, this is a condition around the section and not an early return,
    // because the user script and the flow line that follow do not need the sections.
    if (scripts != 0 && m_sections != nullptr && m_printer != nullptr) {
        m_sections->PrintScriptsSection(*m_printer, component, *m_writer, 2);
        BlankLine();
    }
    if (auto* function = dynamic_cast<WfExtFunction*>(component)) {
        Heading(kUserScript);
        Indent(1);
        Line(function->GetModelText().Str());
        BlankLine();
    }
    LabelLine(kFlow, FlowText(component->GetReturnMode()));
    BlankLine();
}

// ---------------------------------------------------------------- link paths

void MapReport::TargetLine(WfAnchor* target, const std::string& label) {
    // A null target prints an empty name in the format for other targets, so a link that leads
    // nowhere still gets its line.
    const std::string shortName = target != nullptr ? target->GetShortName().Str() : std::string();
    const bool workflow = dynamic_cast<WfWorkflow*>(target) != nullptr;
    Line(Fill(workflow ? kWorkflowTarget : kOtherTarget, {shortName, label}));
}

// Prints one path for each link that leaves the anchor: what triggers it, then the target, or the
// whole tree of branches up to the targets. An anchor without links prints nothing, as the heading
// comes with the first link.
void MapReport::PrintLinks(WfBusProcess* process, WfAnchor* anchor) {
    const std::vector<WfLink*> outgoing = OutgoingLinks(process, anchor);
    std::vector<WfAnchor*> visited;
    for (size_t i = 0; i < outgoing.size(); ++i) {
        WfLink* link = outgoing[i];
        // The list starts afresh for each link, so a branch reached by two links of the same
        // anchor is written out in full under both.
        visited.clear();
        if (i == 0) {
            Heading(kLinksHeading);
            BlankLine();
        }
        const std::string start = EndLabel(anchor, link->FromIsAct(), link->GetFromEndName());
        if (link->GetConditional() != 0)
            m_writer->Write(Fill(kTriggerIf, {start, link->GetCondition().Str()}).c_str(), false);
        else
            m_writer->Write(Fill(kTrigger, {start}).c_str(), false);
        // The trigger text above has left the line open. Both cases here close it, the first with
        // the stop text and the short name of the anchor, the second with an empty text.
        if (link->GetStop() != 0)
            Line(Fill(kStop, {anchor->GetShortName().Str()}));
        else
            Line(std::string());
        Indent(1);
        WfAnchor* target = link->GetToAnchor(1);
        if (IsBranch(target)) {
            // The first branch is entered in the list before the descent, so a path that leads
            // back to it is recognised. PrintBranch itself does not add the branch it is called
            // with.
            visited.push_back(target);
            PrintBranch(process, target, visited, 1);
        } else {
            TargetLine(target, EndLabel(target, link->ToIsAct(), link->GetToEndName()));
        }
        BlankLine();
    }
}

// Writes a branch and calls itself for branches among its targets, one level deeper each time. The
// caller must already have put the branch into visited. Since a listed branch is not entered
// again, the recursion ends even when the links form a loop.
void MapReport::PrintBranch(WfBusProcess* process, WfAnchor* branch,
                            std::vector<WfAnchor*>& visited, int32_t depth) {
    const std::vector<WfLink*> outgoing = OutgoingLinks(process, branch);
    auto* rendezvous = dynamic_cast<WfRendezvous*>(branch);
    const bool conditional = dynamic_cast<WfConditional*>(branch) != nullptr;
    Indent(depth);
    if (rendezvous != nullptr)
        Line(BranchText(
            branch,
            Text(rendezvous->GetTriggerMode() == WfRendezvous::kTriggerAll ? kOnAll : kOnAny)));
    else
        Line(BranchText(branch, ":"));
    if (rendezvous != nullptr) {
        // Only the modes 1 and 2 get a line of their own, which starts with a single quote. Mode 0
        // has a text in FlowText but is left out here, unlike for workflows and molecules.
        const int16_t option = rendezvous->GetReturnMode();
        if (option == 1 || option == 2) {
            Indent(depth);
            m_writer->Write("'", false);
            Line(FlowText(option));
        }
    }
    for (size_t i = 0; i < outgoing.size(); ++i) {
        WfLink* link = outgoing[i];
        Indent(depth);
        const std::string condition = link->GetCondition().Str();
        // In a conditional the position decides: the first link is the If even when it carries the
        // else flag, and later ones are Else or ElseIf. Links with conditions a and b and a third
        // marked else give If a, ElseIf b, Else. In the other branches a link gets an If only when
        // it is conditional itself.
        if (conditional) {
            if (i == 0)
                Line(Fill(kIf, {condition}));
            else if (link->GetElse() != 0)
                Line(Text(kElse));
            else
                Line(Fill(kElseIf, {condition}));
        } else if (link->GetConditional() != 0) {
            Line(Fill(kIf, {condition}));
        }
        WfAnchor* target = link->GetToAnchor(1);
        if (IsBranch(target)) {
            // Entries stay in the list after a branch is finished, so this also catches paths that
            // merge. If A leads to B and C, and both lead to D, then D is written out below B and
            // only named below C.
            if (std::find(visited.begin(), visited.end(), target) != visited.end()) {
                // A cycle of branches: the branch met again is named, not
                // entered.
                Indent(depth + 1);
                Line(BranchText(target, Text(kAlreadyListed)));
            } else {
                // The target has to be added before the call, or a branch linked to itself would
                // be entered without end.
                visited.push_back(target);
                PrintBranch(process, target, visited, depth + 1);
                Indent(depth);
            }
        } else {
            // A target that is no branch ends the path here. It is shown with the label of the act
            // or state at which the link arrives, in the same form PrintLinks uses for a direct
            // target.
            Indent(depth + 1);
            TargetLine(target, EndLabel(target, link->ToIsAct(), link->GetToEndName()));
        }
    }
    Indent(depth);
    Line(Text(kEndIf));
}
