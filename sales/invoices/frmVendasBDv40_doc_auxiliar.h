#pragma once
// "Documentos auxiliares" ("Impressão de documentos auxiliares de nota fiscal"): the paper
// documents of the invoice the list stands on, one chosen by its option button and printed by
// "Imprimir": the copy, the delivery authorisation, the promissory note for the typed amount,
// the trade duplicates (one or two copies) and the carrier label. It stays open after printing.
#include "DocumentosAuxiliares.h"

#include <data/Contexto.h>

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TfrmRdp;

class TfrmVendasBDv40_doc_auxiliar : public QDialog {
    Q_OBJECT
public:
    TfrmVendasBDv40_doc_auxiliar(const Contexto& ctx, const vk::notas::NotaDocumento& nota, QWidget* parent = nullptr);
    ~TfrmVendasBDv40_doc_auxiliar() override;

    // The text documents go to this file without the preview when set; the graphic ones to
    // `mostraDocumento` when set (the tests), else to the preview.
    QString arquivoTexto;
    std::function<void(const vk::report::Document&)> mostraDocumento;

    void FormActivate();
    void rdPromClick();
    void rdOutroClick();
    void btnPrintClick();
    void btnVoltarClick();
    // The logo file: "edtImagemOS1" and "edtImagemOS2" joined.
    QString logo() const { return m_logo; }

    QFrame *pnlPrincipal = nullptr, *pnlTolBarTitulo = nullptr, *tolBar = nullptr, *pnlOpcoes = nullptr;
    QToolButton *btnVoltar = nullptr, *btnPrint = nullptr;
    QRadioButton *rdCopia = nullptr, *rdAuto = nullptr, *rdProm = nullptr, *rdDuplicata = nullptr, *rdTransp = nullptr,
                 *rdComprovanteEntrega = nullptr;
    QCheckBox* chkDuasVias = nullptr;
    QLabel* lblValor = nullptr;
    QLineEdit* edtValor = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostra(const vk::report::Document& doc);
    Contexto m_ctx;
    vk::notas::NotaDocumento m_nota;
    QString m_logo;
    bool m_primeiraVez = true;
};
