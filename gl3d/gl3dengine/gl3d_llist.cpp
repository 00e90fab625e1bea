/*
 * Maintains an owning chain that starts with a placeholder object, so appending and removing need
 * no case for an empty list.
 */
#include "gl3d_llist.h"

#include "gl3d_object.h"

GL3DLList::GL3DLList() : head(new GL3DObject()), tail(head) {}

GL3DLList::~GL3DLList()
{
    DeleteChain();
}

void GL3DLList::DeleteChain()
{
    GL3DObject* object = head;
    while (object != nullptr) {
        // The link is read first because it lies in the object about to be deleted.
        GL3DObject* following = object->next;
        delete object;
        object = following;
    }
    head = tail = nullptr;
}

GL3DObject* GL3DLList::Append(GL3DObject* object)
{
    if (object == nullptr)
        return nullptr;
    object->next = nullptr;
    tail->next = object;
    tail = object;
    return object;
}

GL3DObject* GL3DLList::GetAt(int steps) const
{
    if (steps < 0)
        return nullptr;
    GL3DObject* object = head;
    for (int i = 0; i < steps && object != nullptr; ++i)
        object = object->next;
    return object;
}

bool GL3DLList::RemoveAt(int index)
{
    // Counting the head as step 0, GetAt(index) finds the object before the one to remove: index 0
    // gives the head.
    GL3DObject* before = GetAt(index);
    if (before == nullptr || before->next == nullptr)
        return false;
    GL3DObject* removed = before->next;
    before->next = removed->next;
    if (tail == removed)
        tail = before;
    delete removed;
    return true;
}

void GL3DLList::Clear()
{
    DeleteChain();
    // Append writes through tail, so a cleared list needs a new head at once.
    head = tail = new GL3DObject();
}
