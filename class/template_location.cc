/*
 * Joins the place given by the caller and the installed places into one comma-separated list
 * inside the message for missing templates.
 */
#include "class/template_location.h"

namespace zorbi {

std::string NoInstalledTemplatesMessage(const std::string& class_templates) {
  std::string looked = class_templates;
  for (const std::string& place : InstalledTemplatePlaces()) looked += ", " + place;
  return "no templates zorbi_z1.txt..zorbi_z3.txt found (looked in " + looked +
         "); give their folder with --templates DIR";
}

}  // namespace zorbi
