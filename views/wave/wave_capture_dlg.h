#pragma once
// "Capture Settings": where a capture goes (clipboard or file), its format (enhanced metafile or bitmap)
// and, for a metafile, its colour mode. The caller fills the three values and takes them back on OK.
#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;

namespace quon {

class CWaveCaptureDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaveCaptureDlg(QWidget* parent = nullptr);

    // -1 until the caller sets them: output 0 clipboard, 1 file; format 0 metafile, 1 bitmap; colour 0
    // "Color", 1 "Gray", 2 "Black and White".
    int m_output = -1;
    int m_format = -1;
    int m_color = -1;

    QRadioButton* ClipboardButton() const { return m_clipboard; }
    QRadioButton* FileButton() const { return m_file; }
    QRadioButton* MetaButton() const { return m_meta; }
    QRadioButton* BitmapButton() const { return m_bitmap; }
    QLabel* ColorLabel() const { return m_colorLabel; }
    QComboBox* ColorCombo() const { return m_colorCombo; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The colour belongs to metafiles only.
    void UpdateColorState();

    QRadioButton* m_clipboard;
    QRadioButton* m_file;
    QRadioButton* m_meta;
    QRadioButton* m_bitmap;
    QLabel* m_colorLabel;
    QComboBox* m_colorCombo;
};

}  // namespace quon
