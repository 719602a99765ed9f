// What the document needs of the generated blocks: the title and key block classes register
// makers here, and the ruler block registers its options sheet and its maker. Until they are
// registered no block is made and the plot stays as it is.
#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QVDocument;
class QVShape;

// The ruler-block options sheet. The document fills in the distances, then runs it.
class QVRulerBlockOptionsController
{
public:
    virtual ~QVRulerBlockOptionsController() = default;
    // Distance texts in ruler notation.
    virtual void setLeftDistance(const QString &distance) = 0;
    virtual void setRightDistance(const QString &distance) = 0;
    // The options the builder reads: the two distance texts as typed, the direction of the block
    // and where its numbers go.
    virtual QString leftDistance() const = 0;
    virtual QString rightDistance() const = 0;
    virtual bool vertical() const = 0;
    virtual bool includeText() const = 0;
    virtual bool reverseText() const = 0;
    // Shows the sheet modal to the window and waits; 1 when the user confirmed.
    virtual int runSheet(QObject *window) = 0;
    // The sheet is ordered out and closed.
    virtual void closeSheet() {}
};

class QVGeneratedBlocks
{
public:
    // A new block (a group, not yet in any layer) for the document, or none.
    using BlockMaker = std::function<std::shared_ptr<QVShape>(QVDocument &)>;
    using RulerBlockMaker =
        std::function<std::shared_ptr<QVShape>(QVDocument &, QVRulerBlockOptionsController &)>;
    // Loads the "RulerBlockOptions" sheet for the document; none when it cannot be loaded.
    using RulerOptionsLoader = std::function<std::shared_ptr<QVRulerBlockOptionsController>(QVDocument &)>;

    static void setTitleBlockMaker(BlockMaker maker) { titleMaker() = std::move(maker); }
    static void setKeyBlockMaker(BlockMaker maker) { keyMaker() = std::move(maker); }
    static void setRulerBlockMaker(RulerBlockMaker maker) { rulerMaker() = std::move(maker); }
    static void setRulerOptionsLoader(RulerOptionsLoader loader) { rulerLoader() = std::move(loader); }

    // With "title_keyblock_update_keeps_size" on, scales a rebuilt block from its own bounds into
    // the old block's bounds. A block or old bounds without area, or not finite, keep the built
    // size: scaling into or out of nothing would leave no geometry a number.
    static void keepSizeIfPreferred(QVShape &block, const QRectF &oldBounds);

    static std::shared_ptr<QVShape> titleBlockWithQVDocument(QVDocument &document)
    {
        return titleMaker() ? titleMaker()(document) : nullptr;
    }
    static std::shared_ptr<QVShape> keyBlockWithQVDocument(QVDocument &document)
    {
        return keyMaker() ? keyMaker()(document) : nullptr;
    }
    static std::shared_ptr<QVShape> rulerBlockWithQVDocument(QVDocument &document,
                                                             QVRulerBlockOptionsController &options)
    {
        return rulerMaker() ? rulerMaker()(document, options) : nullptr;
    }
    static std::shared_ptr<QVRulerBlockOptionsController> loadRulerBlockOptions(QVDocument &document)
    {
        return rulerLoader() ? rulerLoader()(document) : nullptr;
    }

private:
    static BlockMaker &titleMaker()
    {
        static BlockMaker maker;
        return maker;
    }
    static BlockMaker &keyMaker()
    {
        static BlockMaker maker;
        return maker;
    }
    static RulerBlockMaker &rulerMaker()
    {
        static RulerBlockMaker maker;
        return maker;
    }
    static RulerOptionsLoader &rulerLoader()
    {
        static RulerOptionsLoader loader;
        return loader;
    }
};
