// Writes a workbook with libxlsxwriter for the xlsx tests, in a process of its own, so
// that the test executable links only what the reader links.
//
// Usage: xlsx_fixture_writer PATH shared|inline < rows
// One row a line, cells separated by tabs: "" no cell, "#60" a number, "=A1*2" a formula,
// "!TRUE" / "!FALSE" a truth value, "@2024-05-01 08:30" a date and time shown with
// yyyy-mm-dd hh:mm, anything else a text.
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    lxw_workbook_options options{};
    options.constant_memory = std::strcmp(argv[2], "inline") == 0 ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(argv[1], &options);
    if (!wb) {
        std::cerr << "cannot create the workbook\n";
        return 1;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm");
    std::string line;
    lxw_row_t row = 0;
    while (std::getline(std::cin, line)) {
        lxw_col_t col = 0;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            const std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (cell.empty()) {
            } else if (cell[0] == '#') {
                worksheet_write_number(ws, row, col, std::strtod(cell.c_str() + 1, nullptr), nullptr);
            } else if (cell[0] == '=') {
                worksheet_write_formula(ws, row, col, cell.c_str(), nullptr);
            } else if (cell[0] == '!') {
                worksheet_write_boolean(ws, row, col, cell == "!TRUE", nullptr);
            } else if (cell[0] == '@') {
                lxw_datetime dt{};
                if (std::sscanf(cell.c_str() + 1, "%d-%d-%d %d:%d", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.min) != 5)
                    return 2;
                worksheet_write_datetime(ws, row, col, &dt, dateFormat);
            } else {
                worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
            }
            if (tab == std::string::npos)
                break;
            start = tab + 1;
            ++col;
        }
        ++row;
    }
    const lxw_error error = workbook_close(wb);
    if (error != LXW_NO_ERROR) {
        std::cerr << lxw_strerror(error) << '\n';
        return 1;
    }
    return 0;
}
