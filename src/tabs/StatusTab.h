#pragma once
// What the home scene asks of the status tab (StatusLayer) beyond BaseLayer.
//
// Main thread only.

class StatusTab {
public:
    virtual void scrollToTop() = 0;

protected:
    ~StatusTab() = default;
};
