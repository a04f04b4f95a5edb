# Fails when a file of the core (everything under src/ but src/window/ and the Qt Gui layers
# src/print/, src/cards/ and src/console/) includes a header of QtWidgets or QtGui, or when a
# file of those Qt Gui layers (for the window and for the console program alike) includes
# one of QtWidgets or QtPrintSupport.
# The print document (print/document.*, what the paper shows, as texts) is held to the
# core's rule inside src/print/.
file(GLOB_RECURSE files ${SRC}/*.h ${SRC}/*.cpp)
set(widget_classes "Widget|Application|MainWindow|Label|LineEdit|ComboBox|TextEdit|PushButton|Menu|MenuBar|MessageBox|FileDialog|Action|Dialog")
set(gui_rule "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets|QtGui|QtPrintSupport|Q(${widget_classes}|Font|Color|Screen|GuiApplication|Painter|PdfWriter|Printer|PrintDialog|PagedPaintDevice|TextDocument)[>\"/])")
set(print_rule "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets|QtPrintSupport|Q(${widget_classes}|Printer|PrintDialog|PrinterInfo|PrintPreviewDialog|PrintPreviewWidget)[>\"/])")
set(bad "")
set(checked 0)
foreach(f ${files})
  file(RELATIVE_PATH rel ${SRC} ${f})
  if(rel MATCHES "^window/")
    continue()
  elseif(rel MATCHES "^(print|cards|console)/" AND NOT rel MATCHES "^print/document\\.(h|cpp)$")
    set(rule "${print_rule}")
  else()
    set(rule "${gui_rule}")
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${f} lines REGEX "${rule}")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "headers beyond the layer's Qt modules:\n${bad}")
endif()
message(STATUS "core and print layers include no header beyond their Qt modules (${checked} files checked)")
