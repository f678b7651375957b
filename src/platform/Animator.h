#pragma once
// An animation state machine reduced to what the game drives: integer parameters (chiefly
// "Condition": 0 idle or arrived, 1 moving, 2 attacking, 3 dying) and the component's enabled flag.
// The front end reads them to pose the object.
#include <map>
#include <string>

#include "platform/GameObject.h"

class Animator : public Component {
public:
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }
    const std::map<std::string, int>& integers() const { return ints_; }

private:
    std::map<std::string, int> ints_;
};
