// Lists: devices, macros, macro events, buttons and report rates.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/dui/control.h"
#include "ui/dui/item_list_control.h"

namespace DUI {

// The supported models as cards; a click on a card gives event 2 with the
// device code as parameter.
class CDeviceList : public MControl {
  public:
    struct Device {
        std::string name;
        int code = 0;
        std::string picture;
        int linkKind = 0;  // 0 cable, 1 receiver
        bool online = false;
        std::string version;
        int charging = 0;
        int battery = -1;  // -1: unknown
    };
    CDeviceList(ControlHost* host, int id);
    int AddDevice(const std::string& name, int code, const std::string& picture);
    void DeleteAllDevices();
    bool SetDeviceState(int code, int linkKind, bool online);
    bool SetDeviceVersion(int code, const std::string& version);
    bool SetDeviceBattery(int code, int charging, int level);
    bool SetSelectDevice(int code);
    int GetSelectDevice() const { return selectedCode_; }
    // Highlighted card under keyboard or pointer, -1 for none.
    void SetSelectIndex(int index);
    int GetSelectIndex() const { return highlighted_; }
    void SetVersionCaption(const std::string& caption);
    const std::string& GetVersionCaption() const { return versionCaption_; }
    int GetDeviceCount() const { return static_cast<int>(devices_.size()); }
    const Device* GetDevice(int index) const;
    // Cards shown per page, and paging through them.
    int GetPage() const { return page_; }
    int GetPageCount() const;
    int CardsPerPage() const;
    bool NextPage();
    bool PrevPage();
    // The user's click on a card (index into the list).
    void UserClick(int index);

  private:
    Device* Find(int code);
    std::vector<Device> devices_;
    int selectedCode_ = 0;
    int highlighted_ = -1;
    int page_ = 0;
    std::string versionCaption_;
};

// Simple rows of text with an item id each. Events: 2 row clicked, 5 right
// click (parameter: row), 29 in-place rename finished (parameter: row).
class MacroList : public MControl {
  public:
    MacroList(ControlHost* host, int id);
    int AddString(const std::string& text, long long itemData, int position = -1);
    long long GetItemData(int row) const;
    int GetCurSel() const;
    bool SetCurSel(int row);  // -1 clears
    std::string GetItemText(int row) const;
    bool ModifyItemString(int row, const std::string& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    // Starts the in-place rename of a row.
    bool EditItem(int row);
    void SetEditImage(const std::string& file) { editImage_ = file; }

  private:
    std::string editImage_;
};

// Rows of macro events: (text, type, value, time stamp). Events: 2 row
// clicked, 9 right click (parameter: row).
class CRecordList : public MControl {
  public:
    struct Record {
        std::string text;
        int type = 0;
        int value = 0;
        std::uint32_t stamp = 0;
        bool operator==(const Record&) const = default;
    };
    static constexpr int kDelayType = 1;

    CRecordList(ControlHost* host, int id);
    int AddString(const std::string& text, int type, int value, std::uint32_t stamp);
    // position -1 appends; returns the row or -1.
    int InsertString(int position, const std::string& text, int type, int value,
                     std::uint32_t stamp);
    bool GetRecordInfo(int row, std::string* text, int* type, int* value) const;
    std::uint32_t GetRecrodTimeStamp(int row) const;
    bool SetRecordInfo(int row, const std::string& text, int type, int value);
    // The row carrying (stamp, type); false when none does.
    bool SetRecordInfo(std::uint32_t stamp, int type, const std::string& text, int value);
    bool SwapItem(int a, int b);
    bool MoveTop(int row);
    bool MoveBottom(int row);
    bool DeleteItem(int row);
    void DeleteAllItems();
    // Every row at once (one rebuild, however long the list), with the
    // selected row (-1 for none).
    void SetRecords(std::vector<Record> rows, int selected);
    std::vector<Record> GetRecordItems() const { return rows_; }
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    // Rows that are not pauses.
    int GetEventCount() const;
    int GetSelectEvent() const { return selected_; }
    bool SetSelectEvent(int row);  // -1 clears
    void SetRowImage(const std::string& file) { rowImage_ = file; }
    // Headed columns: the row's number, its text and the name of its type,
    // each in its own column of these widths (pixels, left to right; none:
    // the text alone). typeNames maps a record type to its name.
    void SetColumns(std::vector<int> widths, std::map<int, std::string> typeNames);
    // The user's click (right: the menu request).
    void UserClick(int row, bool right);

  private:
    void Changed();
    std::vector<Record> rows_;
    int selected_ = -1;
    std::string rowImage_;
    std::vector<int> columns_;
    std::map<int, std::string> typeNames_;
};

// One row of the button list.
struct MouseKeyRow {
    std::string name;
    std::string desc;
    int keyValue = 0;
};

// The mouse's buttons as rows of name and function description. A click
// gives event 2 with the row index.
class MouseKeyCtrl : public ItemListControl<MouseKeyRow> {
  public:
    MouseKeyCtrl(ControlHost* host, int id);
    int AddItem(const std::string& name, const std::string& desc, int keyValue);
    int GetItemKeyValue(int index) const;
    std::string GetItemKeyName(int index) const;
    std::string GetItemKeyDesc(int index) const;
    bool SetItemKeyDesc(int index, const std::string& desc);
    // Row of a button code, -1 when none.
    int FindItem(int keyValue) const;
    int RowHeight() const { return 44; }
};

// One segment of the report-rate row.
struct RateSegment {
    std::string caption;
    int code = 0;
    ColorRef color = 0;
};

// Report rates as a row of segments; a click gives event 2 with the index.
class ReporteCtrl : public ItemListControl<RateSegment> {
  public:
    ReporteCtrl(ControlHost* host, int id);
    int AddItem(const std::string& caption, int code, ColorRef color);
    int GetItemKeyValue(int index) const;  // -1 when out of range
    std::string GetItemCaption(int index) const;
    ColorRef GetItemColor(int index) const;
    // Selects the item with that code; false when none has it.
    bool SetSelectItemValue(int code);
};

}  // namespace DUI
