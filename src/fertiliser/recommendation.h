#pragma once
// The balanced-fertiliser recommendation for one plot. From the soil values, the target
// yield and the N, P, K and Ca fertilisers chosen on the form it writes one line per
// nutrient, with the amounts of product per hectare, per mu, per metre of row and per
// planting hole, followed by the advice on how to apply them. It runs on the form port and
// saves through the context's callback; a failing save throws out of the run.

#include "form/form_port.h"

#include <QString>

#include <array>

// Saves the form, narrows the P and Ca choices by the soil pH (an unreadable pH throws
// 失败) and gives the N, P, K and Ca demands in kg per hectare for the target yield,
// rounded to two digits. An unreadable target yield shows its message, sets the field to
// 3750, moves the focus there and throws 失败.
std::array<double, 4> 养分需要量(上下文& context);

// Saves the form and gives the fertilising-technique text, which never changes.
QString 施肥技术(上下文& context);

// The handler of the button 平衡施肥. It checks bulk density and plough-layer depth (an
// unreadable one shows its message, resets the field and ends the run), works out the lines
// of N, organic manure, Ca, P, K and the secondary and trace elements, and writes either the
// compound-fertiliser report or the report with separate N, P and K fertilisers, then saves.
// When the compound fertiliser is chosen but the soil alone meets one of the N, P and K
// demands, it shows one message instead, switches to separate fertilisers and does not save.
// The run may change the fertiliser choices; the form is saved four times in a full run.
void 平衡施肥(上下文& context);
