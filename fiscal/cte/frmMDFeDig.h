#pragma once
// The MDF-e entry: one cargo manifest typed on four tabs (trip, documents carried, cargo values,
// insurance and vehicles) and stored once through vk::mdfe::GravaMdfe. The window never opens a
// stored manifest: each save is a new one, left "0-Aguardando" for the MDF-e list to number and
// emit. A document is entered in the item panel (typed, from an XML file, from a stored CT-e or
// sales invoice) and posted to the list, whose totals it adds to the manifest's.
#include "MdfeGravacao.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>

#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vk::ui {
class ItemGrid;
}

class TfrmMDFeDig : public QDialog {
public:
    explicit TfrmMDFeDig(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmMDFeDig() override;

    void FormActivate();
    void btnIncluirClick();
    // Asks, checks and stores; true when stored (the window then closes with OK).
    bool btnConfirmaClick();
    void btnCancelaClick();
    void btnIncluirItemClick();
    // Checks and posts the document being entered; false when refused (it stays open).
    bool btnSalvaItemClick();
    void btnCancelaItemClick();
    // Removes the list's current document after the question.
    bool btnExcluirItemClick();
    // The document being entered (a new one when none) from a file, a stored CT-e or a stored
    // sales invoice; a refusal is told and takes nothing.
    void leXml(const QString& caminho);
    void btnCteClick();
    void btnNfeClick();
    void btnCliRemClick();
    void btnhisClick();
    // The city search's choice for the loading (or unloading) municipality: always taken.
    void escolheCidade(bool inicio, const QString& cidade, const QString& uf, int ibge);
    // The manifest as the controls hold it.
    vk::mdfe::MdfeDigitado mdfeDaTela();
    int codigoGravado() const { return m_codigo; }
    bool editandoItem() const { return m_editandoItem; }

    QToolButton *btnIncluir, *btnConfirma, *btnCancela, *btnSair;
    QTabWidget* pgcMdfe;
    // Data.
    QComboBox* edtEmpresa;
    QLabel* lblCnpjEmpresa;
    QDateEdit *edtDtEmis, *edtDataInicio;
    QLineEdit* edtHoraSai;
    QButtonGroup* edtTipoEmissor;
    QLineEdit *edtUfIn, *edtCidIni, *edtCodCidCar, *edtCepIn;
    QLineEdit *edtUfFim, *edtCidFim, *edtCodCidDescarga, *edtCepFim;
    QToolButton *btnBuscaCidadeini, *btnBuscaCidadeFim;
    QComboBox* edtcontratante;
    QToolButton *btnCliRem, *btnhis;
    QPlainTextEdit *edtUfRota, *edtObs;
    // Documents.
    QToolButton *btnIncluirItem, *btnSalvaItem, *btnCancelaItem, *btnExcluirItem, *btnxml, *btnCte, *btnNfe;
    QComboBox* edtModelo;
    QLineEdit *edtNumero, *edtSerie, *edtChave, *edtPeso, *edtValorTotal;
    QDateEdit* edtDataNota;
    vk::ui::ItemGrid* gridNotas;
    vk::db::MemTable tblItens;
    // Cargo values.
    QLineEdit *edtValorTotalServico, *edtFretePeso, *edtProdPredo;
    QButtonGroup* edtKilos;
    QComboBox* edttipoCarga;
    // Insurance and vehicles.
    QComboBox *edtVeic1, *edtVeic2, *edtVeic3, *edtVeic4, *edtMotorista;
    QLineEdit *edtNomeSeg, *edtCnpjSeg, *edtNApol, *edtCpfCnpjResp, *edtNAver;
    QButtonGroup* edtRespSeguro;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // However the window closes, the document grid's column layout is kept under "frmMDFeDig".
    void done(int resultado) override;

private:
    void montaJanela();
    void carregaListas();
    void Habilita_desabilita_painel(int modo);
    void Habilita_desabilita_painel_Item(int modo);
    void addCte();
    void addItem();
    // Fills the document being entered and the towns from what a source read.
    void tomaDocumento(const vk::mdfe::DocumentoLido& lido);
    void poeMunicipios(const vk::mdfe::MdfeDigitado& m);
    void poeTotais(const vk::mdfe::MdfeDigitado& m);
    vk::mdfe::DocumentoMdfe documentoDaTela() const;
    QList<vk::mdfe::DocumentoMdfe> documentos() const;
    vk::Decimal valor(const QLineEdit* e) const;
    void mostra(QLineEdit* e, const vk::Decimal& v, int casas);
    bool empresaVisivel() const;

    Contexto m_ctx;
    bool m_ativado = false;
    bool m_editandoItem = false;
    int m_codigo = 0;
    std::optional<vk::Decimal> m_vprodLido; // of the document read from a source
    vk::ui::NumberFormat m_formato;
};
