/*
 * Declares a class with one const Count method, declared here without a body.
 */
#pragma once

class CThing {
public:
    int Count() const;
};
