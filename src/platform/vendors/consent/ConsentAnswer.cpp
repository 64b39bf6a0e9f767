/*
 * Gives each consent answer a fixed text name equal to its enumerator, as a string literal the
 * caller must not free.
 */
#include "platform/vendors/consent/ConsentPlatform.h"

namespace vc::vendors {

const char* ConsentAnswerName(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::FullApproval: return "FullApproval";
        case ConsentAnswer::PartialApproval: return "PartialApproval";
        case ConsentAnswer::Refusal: return "Refusal";
        case ConsentAnswer::SaleAllowed: return "SaleAllowed";
        case ConsentAnswer::SaleDenied: return "SaleDenied";
        case ConsentAnswer::NoAnswer: return "NoAnswer";
    }
    // Reached by a value outside the enumerators, such as a cast integer 6.
    return "NoAnswer";
}

}  // namespace vc::vendors
