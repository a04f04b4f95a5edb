# The input sheet of the batch benchmarks as rows for tests' xlsx_fixture_writer (one row a
# line, cells separated by tabs, "#" before a number): row 1 the names, then PLOTS plots with
# a running number, the location, eighteen soil values, area, target yield and the five
# fertilisers, varied from plot to plot (for bench/batch.sh and bench/batch_dialog.sh).
#
# Usage: python3 bench/batch_sheet.py PLOTS | xlsx_fixture_writer SHEET.xlsx shared
import random, sys
random.seed(12)
presets = [60, 10, 50, 4.0, 80, 45, 0.5, 0.15, 10, 0.5, 1.0, 0.5, 10, 0.5, 10, 4.8, 1.4, 20]
names = ["省", "市", "区(县)", "镇(乡)", "村", "屯", "地块", "经度", "纬度", "海拔",
         "氮", "磷", "钾", "钙", "镁", "硫", "硼", "钼", "铁", "锌", "铜", "钴", "锰", "氯",
         "有机质", "pH", "土壤容重", "耕层厚度",
         "面积(公顷)", "目标产量(㎏/h㎡)", "氮肥", "磷肥", "钾肥", "钙肥", "微肥"]
out = sys.stdout
out.write("\t".join(["编号"] + names) + "\n")
for i in range(int(sys.argv[1])):
    row = ["#%d" % (i + 1), "山东省", "临沂市", "沂南县", "岸堤镇", "东岭村", "一组", "地%d" % (i + 1),
           "118°20′", "35°30′", "#%d" % random.randint(80, 400)]
    for p in presets:
        row.append("#%.2f" % (p * random.uniform(0.5, 2.0)))
    row[10 + 16] = "#%.1f" % random.uniform(4.5, 8.5)   # pH
    row[10 + 17] = "#%.2f" % random.uniform(1.1, 1.5)   # bulk density
    row += ["#%.1f" % random.uniform(0.2, 5), "#%d" % random.choice(range(3000, 9001, 750)),
            random.choice(["尿素", "硫酸铵", "硫酸钾复合肥"]), "重过磷酸钙",
            random.choice(["硫酸钾", "硫酸钾复合肥"]), "石灰", "硼酸"]
    out.write("\t".join(row) + "\n")
