#pragma once
// "Atualizações executadas pelo sistema": the release notes received, batches newest first, the
// notes of the selected batch and the selected note's text. It prints the selected batch or all
// of them as a preview. The window only reads ATUALIZACAO and ATUALIZACAO_ITEM.
#include <platform/db/Query.h>

#include <QDialog>

#include <memory>

struct Contexto;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TfrmRdp;
class TdtmAplicativo;

namespace vk::ui {
class DataGrid;
}

class TfrmAtualizacoes : public QDialog {
    Q_OBJECT
public:
    TfrmAtualizacoes(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent = nullptr);
    ~TfrmAtualizacoes() override;

    // Opens the window modally over the program's main database.
    static void Abre(const Contexto& ctx, TfrmRdp& rdp);

    void FormActivate();
    void FormClose();
    // The preview of the selected batch ("Atualização Atual") or of every batch ("Todos").
    void btnImprimirClick();
    void btnVernovasClick();

    // The printed text: `nroAt` 0 prints every batch.
    static void imprime(TfrmRdp& rdp, TdtmAplicativo& aplicativo, int nroAt);

    QPushButton* btnSair = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnVernovas = nullptr;
    QRadioButton* rd1 = nullptr;
    QRadioButton* rd2 = nullptr;
    vk::ui::DataGrid* gridAtualizacao = nullptr;
    vk::ui::DataGrid* gridItens = nullptr;
    QPlainTextEdit* memDescricao = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void abreItens();
    void mostraDescricao();

    const Contexto& m_ctx;
    TfrmRdp& m_rdp;
    TdtmAplicativo& m_aplicativo;
    std::unique_ptr<vk::db::Query> tblAtualizacao;
    std::unique_ptr<vk::db::Query> tblItens;
};

// The answer of "Verificar novas atualizações" while no release catalogue is configured.
inline constexpr const char* kCatalogoNotasIndisponivel = "Catálogo de notas de versão não disponível nesta instalação.";
