// Checks each line of its input as the running account's password, through the application's own check,
// and prints one verdict a line: accepted, refused, wait <seconds> or unavailable.
#include <cstdio>
#include <iostream>
#include <string>

#include "Platform/AccountPasswordCheck.h"

int main() {
    nuvra::AccountPasswordCheck check;
    std::string line;
    while (std::getline(std::cin, line)) {
        const nuvra::SecureBytes password =
            nuvra::SecureBytes::copyOf(QByteArrayView(line.data(), qsizetype(line.size())));
        std::fill(line.begin(), line.end(), '\0');
        const nuvra::AccountPasswordAnswer answer = check.attempt(password);
        switch (answer.verdict) {
            case nuvra::AccountPasswordVerdict::accepted:
                std::cout << "accepted\n";
                break;
            case nuvra::AccountPasswordVerdict::refused:
                std::cout << "refused\n";
                break;
            case nuvra::AccountPasswordVerdict::tooManyAttempts:
                std::cout << "wait " << answer.retryAfter.count() << "\n";
                break;
            case nuvra::AccountPasswordVerdict::unavailable:
                std::cout << "unavailable\n";
                break;
        }
        std::cout.flush();
    }
    return 0;
}
