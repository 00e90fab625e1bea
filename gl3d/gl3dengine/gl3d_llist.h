#pragma once
// The engine's singly linked list of objects, chained through each object's
// next link (no nodes of its own). It owns what it holds: removing, clearing
// and destroying delete the objects. Position 0 of GetAt is the list's own
// head object; RemoveAt counts from the first real object.

class GL3DObject;

class GL3DLList {
public:
    GL3DLList();
    virtual ~GL3DLList();
    GL3DLList(const GL3DLList&) = delete;
    GL3DLList& operator=(const GL3DLList&) = delete;

    GL3DObject* Append(GL3DObject* object);
    GL3DObject* GetAt(int steps) const;
    bool RemoveAt(int index);
    void Clear();

    GL3DObject* head = nullptr;
    GL3DObject* tail = nullptr;

private:
    void DeleteChain();
};
