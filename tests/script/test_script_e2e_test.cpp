// The shipped test script, run by the debug runtime (menu code 200) in a working folder with
// the shipped rule data and its dump: the text it builds on a fresh character, and a clean end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"

namespace {

// The script's text as the terminal gets it. Drawn values appear only as "in range".
const char EXPECTED_TEXT[] =
    "Testskript der Skriptsprache\n"
    "============================\n"
    "\n"
    "1. Rechnen mit Registern\n"
    "   7 + 2 = 9, 7 - 2 = 5, 7 * 2 = 14\n"
    "   7 / 2 = 3 (Rest 1)\n"
    "   -7 / 2 = -3 (Rest -1)\n"
    "   (7 + 2) * (7 - 2) = 45\n"
    "   Größeres von 7 und 2: 7, kleineres: 2\n"
    "\n"
    "2. Zuweisungen\n"
    "   10 += 5 ergibt 15, -= 3 ergibt 12, *= 4 ergibt 48, /= 6 ergibt 8, %= 5 ergibt 3\n"
    "   zweimal ++ und einmal -- ergibt 4\n"
    "\n"
    "3. Variablen des Charakters\n"
    "   Stärke           16 Modifikator 3 (herausragend)\n"
    "   Geschicklichkeit 13 Modifikator 1 (gut)\n"
    "   Konstitution      8 Modifikator -1 (schwach)\n"
    "   Intelligenz       3 Modifikator -4 (sehr schwach)\n"
    "   Weisheit         10 Modifikator 0 (durchschnittlich)\n"
    "   Charisma         18 Modifikator 4 (herausragend)\n"
    "   Stufe nach einer Erhöhung: 6\n"
    "   Bewegungsrate 9 * 3 / 2 als ganze Zahl gelesen: 13\n"
    "\n"
    "4. Bedingungen\n"
    "   Stärke über 15 und Geschicklichkeit über 12: ja\n"
    "   Intelligenz über 10 oder Charisma über 16: ja\n"
    "   (Stärke oder Konstitution unter 10) und Weisheit nicht 11: ja\n"
    "   verschachtelte Klammern: ja\n"
    "   gleiche Texte sind gleich: ja\n"
    "   Groß- und Kleinschreibung zählt: ja\n"
    "   der Text 12 gleicht der Zahl 12: ja\n"
    "   12 < 3 als Zahlen verglichen: nein\n"
    "   erfüllte Prüfungen: 8 von 8\n"
    "\n"
    "5. Schleifen\n"
    "   Summe von 1 bis 10: 55\n"
    "   Fibonacci-Zahlen unter 100: 0 1 1 2 3 5 8 13 21 34 55 89\n"
    "   Primzahlen unter 50: 2 3 5 7 11 13 17 19 23 29 31 37 41 43 47\n"
    "   Einmaleins bis 5:\n"
    "    1  2  3  4  5\n"
    "    2  4  6  8 10\n"
    "    3  6  9 12 15\n"
    "    4  8 12 16 20\n"
    "    5 10 15 20 25\n"
    "   Schleifen ohne Durchlauf lassen den Wert bei 0\n"
    "   Durchschnitt mal zehn für W4, W6, W8, W10, W12: 25 35 45 55 65\n"
    "\n"
    "6. Gegenstand\n"
    "   Schaden des leeren Gegenstands: 2W6\n"
    "   Verbesserung +3, kritischer Treffer x3, Angriffsbonus 2\n"
    "   Rüstungsart ohne Rüstung: -1\n"
    "\n"
    "7. Frischer Charakter\n"
    "   Angriffe 1, Gelegenheitsangriffe 1, Ringe 2\n"
    "   Grundangriff (GA) 5, zusätzliche Trefferpunkte (TP) 8\n"
    "   Volk Mensch: 1, Volk Elf: 0, Größe des Volkes: 0\n"
    "   Klasse Kämpfer: 0, Klasse Magier: 0\n"
    "\n"
    "8. Talente\n"
    "   Wachsamkeit zu Beginn: 0\n"
    "   Wachsamkeit ohne Parameter gegeben: 0\n"
    "   Wachsamkeit gegeben: 1\n"
    "   Waffenfokus 1, Zauberfokus 1, Fertigkeitsfokus 1, Waffenspezialisierung 1\n"
    "\n"
    "9. Fertigkeiten\n"
    "   Ränge in Klettern und Springen nach ihren Boni: 0 und 0\n"
    "   Ränge in Schwimmen: 0\n"
    "\n"
    "10. Boni\n"
    "   Rüstungsklasse 10 mit Ablenkung 2 und 3: 13\n"
    "   und zweimal Ausweichen 1: 15\n"
    "   und Moral -2, die als Bonus nichts ändert: 15\n"
    "\n"
    "11. Zauber\n"
    "   Schwierigkeitsgrade: allgemein +1, arkan +2, göttlich +0\n"
    "\n"
    "12. Zufall\n"
    "   ein W6 liegt zwischen 1 und 6: ja\n"
    "   Zufall von 3 bis 3: 3\n"
    "   die Verbesserung für Stufe 8 liegt zwischen 0 und 6: ja\n"
    "   Element 1: \"Kälte\", Element 5: \"Gift\"\n"
    "   ein zufälliges Element ist nie Gift: ja\n"
    "\n"
    "13. Textziele\n"
    "   zurück im Haupttext\n"
    "\n"
    "Ende des Testskripts.\n";

// Puts the program's own Build/ folder and the dump the build made beside the program into the
// working folder; the files keep their modification times, so that the dump still fits them.
void InstallShippedData(const ProgramRun& run) {
  std::string program = ZUV_PROGRAM;
  // The folder is the program's path up to its last slash.
  std::string folder = program.substr(0, program.rfind('/'));
  // cp -r takes the whole Build tree, and both it and the dump land directly in the working
  // folder.
  std::string copy =
      "cp -rp '" + folder + "/Build' '" + folder + "/source.zuv' '" + run.Folder() + "/'";
  // A failed ASSERT here ends only this helper, so the calling test goes on and fails later on the
  // missing data.
  ASSERT_EQ(system(copy.c_str()), 0) << copy;
}

// A fresh ProgramRun gives the run its own working folder, which InstallShippedData fills before
// the program starts.
TEST(ShippedTestScript, WritesItsTextOnAFreshCharacter) {
  ProgramRun run;
  InstallShippedData(run);
  // The program gets the argument "0" and reads menu code 200 from its input.
  RunResult r = run.Run({"0"}, "200\n");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.output;
  // The run must report the installed dump as loaded.
  EXPECT_NE(r.output.find("Loading Source Dump...Done\n"), std::string::npos) << r.output;
  const std::string heading = "\n\nText:\n\n";
  // The script's text begins after this heading. Without the heading the test stops, since the
  // comparisons below need its position.
  size_t at = r.output.find(heading);
  ASSERT_NE(at, std::string::npos) << r.output;
  // Only as many bytes as EXPECTED_TEXT holds are compared, its sizeof less the closing zero.
  // Output after the text is left to the checks below.
  EXPECT_EQ(r.output.substr(at + heading.size(), sizeof EXPECTED_TEXT - 1), EXPECTED_TEXT);
  // The search starts at the heading, so an earlier line cannot pass for the exit.
  EXPECT_NE(r.output.find("\nExiting...\n", at), std::string::npos) << r.output;
  // Both messages are looked for in the whole output, spelled as the program prints them.
  EXPECT_EQ(r.output.find("Memmory Leak"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Scripting Error"), std::string::npos) << r.output;
}

}  // namespace
