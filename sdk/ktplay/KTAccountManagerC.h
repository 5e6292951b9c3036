#pragma once
// The player's account on the social-gaming service.
#include <optional>

#include "ktplay/KTPlayTypes.h"

class KTAccountManagerC {
public:
    static bool isLoggedIn();
    // The logged-in player (id, picture address, nickname); none when logged out.
    static std::optional<KTUserC> currentAccount();
    // Opens the service's login view. `closeable` lets the player close it without logging
    // in. The call-back runs once, when the view closes: (true, user) after a login,
    // (false, null, error) otherwise. A successful login also reaches the login-status
    // call-back of KTPlayC.
    static void showLoginView(bool closeable, KTLoginCallback callback);
    // Logs out (the login-status call-back hears of it).
    static void logout();
};
