/*
 * Takes a copy of a layer's show, dim and selectable flags and carries them to and from XML and a
 * keyed archive. The layer pointer is not written; _lindex stands for the layer in both forms,
 * converted by FileNumbers on the way out and back.
 */
#include "document/QVUserLayerState.h"

#include "document/QVLayer.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

// Copies the flags as they are now, so later changes to the layer do not reach the state. _lindex
// is not set here.
std::shared_ptr<QVUserLayerState> QVUserLayerState::userLayerStateWithLayer(const std::shared_ptr<QVLayer> &layer)
{
    auto state = std::make_shared<QVUserLayerState>();
    state->_layer = layer;
    if (layer) {
        state->_lshow = layer->show();
        state->_ldim = layer->dim();
        state->_lselectable = layer->selectable();
    }
    return state;
}

std::shared_ptr<QVUserLayerState> QVUserLayerState::userLayerStateWithXMLObject(const ZQXMLObject &element)
{
    auto state = std::make_shared<QVUserLayerState>();
    const ZQXMLObjectPtr index = element.childWithIdent(LayerIndexKey);
    // A missing index element gives NoIndex.
    state->_lindex = index ? FileNumbers::indexFromFile(index->intData(), NoIndex) : NoIndex;
    // A flag whose element is missing keeps the value the new state was constructed with.
    for (auto [tag, flag] : {std::pair{&LayerShowKey, &QVUserLayerState::_lshow},
                             std::pair{&LayerDimKey, &QVUserLayerState::_ldim},
                             std::pair{&LayerSelectableKey, &QVUserLayerState::_lselectable}})
        if (const ZQXMLObjectPtr e = element.childWithIdent(*tag))
            (*state).*flag = e->boolData();
    return state;
}

ZQXMLObjectPtr QVUserLayerState::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(LayerStateTag);
    element->addChildWithIdent(LayerIndexKey, FileNumbers::fileIndex(_lindex));
    element->addChildWithIdent(LayerShowKey, _lshow);
    // Written only when set, so its absence is a normal case for a reader.
    if (_ldim)
        element->addChildWithIdent(LayerDimKey, true);
    element->addChildWithIdent(LayerSelectableKey, _lselectable);
    return element;
}

void QVUserLayerState::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeInt32(FileNumbers::fileIndex(_lindex), LayerIndexKey);
    coder.encodeBool(_lshow, LayerShowKey);
    coder.encodeBool(_ldim, LayerDimKey);
    coder.encodeBool(_lselectable, LayerSelectableKey);
}

bool QVUserLayerState::initWithCoder(KeyedUnarchiver &coder)
{
    _lindex = FileNumbers::indexFromFile(coder.decodeInt64ForKey(LayerIndexKey), NoIndex);
    _lshow = coder.decodeBoolForKey(LayerShowKey);
    _ldim = coder.containsValueForKey(LayerDimKey) && coder.decodeBoolForKey(LayerDimKey);
    _lselectable = coder.decodeBoolForKey(LayerSelectableKey);
    // Failure is asked for once, after the reads, so on false the members may already have been
    // overwritten.
    return !coder.failed();
}
