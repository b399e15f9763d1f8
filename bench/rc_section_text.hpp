// Reads the reference sections that bench/rc_sections.py writes on standard input (one record
// per line, each section closed by "end NAME") into engine sections, for the concrete
// benchmark drivers.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tavrix/material/concrete.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/material/strand.hpp"
#include "tavrix/rc/section.hpp"

namespace bench {

// One parsed section with its name, taken from the "end NAME" line that closes its records.
struct NamedSection {
    std::string name;
    tavrix::rc::ConcreteSection section;
    double prestress = 0.0;  // uniform tendon tension (MPa), 0 without
};

// Builds each section in `cur` from the records that come before its "end" line. Lines with any
// other first word, including blank lines, are skipped, and records after the last "end" are
// dropped.
inline std::vector<NamedSection> read_sections(std::istream& in) {
    using namespace tavrix;
    std::vector<NamedSection> out;
    NamedSection cur;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "concrete") {
            double f_ck = 0;
            words >> f_ck;
            // A second concrete line in one section replaces the first.
            cur.section.concrete = material::ConcreteMaterial::eurocode(f_ck, 1.5, 1.0).value();
        } else if (key == "outer") {
            double x, y;
            while (words >> x >> y) cur.section.outer.push_back({x, y});
        } else if (key == "bar") {
            double x, y, area, f_yk;
            words >> x >> y >> area >> f_yk;
            cur.section.bars.push_back(
                {material::SteelMaterial::eurocode(f_yk, 1.15, material::Ductility::B, false).value(), x, y, area, false});
        } else if (key == "tendon") {
            double x, y, area, f_p01k, f_pk;
            words >> x >> y >> area >> f_p01k >> f_pk;
            rc::Tendon t;
            t.strand = material::StrandMaterial::eurocode(f_p01k, f_pk, 1.15, material::StrandFamily::Strand,
                                                          material::StrandLaw::BilinearHorizontal).value();
            t.x = x, t.y = y, t.area = area;
            cur.section.tendons.push_back(t);
        } else if (key == "prestress") {
            words >> cur.prestress;
        } else if (key == "end") {
            // Duplicate names are all kept, and callers that search by name take the first match.
            words >> cur.name;
            out.push_back(std::move(cur));
            // Resetting `cur` clears the moved-from state and puts prestress back to 0 for the
            // next section.
            cur = NamedSection{};
        }
    }
    return out;
}

}  // namespace bench
