// pictures: the service with which spaces make copies of pictures for coding agents. The
// host holds one and hands it to every space it opens.
#pragma once

namespace zorv_host {

class Pictures {
public:
    virtual ~Pictures();
};

}
