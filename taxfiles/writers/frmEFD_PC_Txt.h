#pragma once
// The writer window of the SPED files ("Gerador do Arquivo Sped Fiscal e Sped Pis / Cofins"):
// the run's frame, its progress strip and, when a run asks to show them, the staged data in the
// grid view. The generation run makes one per run, fills its parameters and calls a driver.
#include "FaixaProgressoEfd.h"
#include "PainelDadosEfd.h"

#include <taxfiles/writers/rules/EscritorEfd.h>
#include <taxfiles/writers/rules/GeracaoContribuicoesEfd.h>
#include <taxfiles/writers/rules/GeracaoFiscalEfd.h>

#include <data/Contexto.h>

#include <QDialog>

class QPushButton;
class QVBoxLayout;

class TFrmEFD_PC_Txt : public QDialog, public vk::sped::EscritorEfd {
    Q_OBJECT
public:
    TFrmEFD_PC_Txt(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr);

    // The staged data in the grid view (a driver run with its flag for viewing the data).
    void mostraDados();

    // The EFD-Contribuições file of the gathered period: with `visualiza` the staged data in the
    // grids, modally, and nothing written; otherwise the critique, the file with this window's
    // strip, the closing message in parametros.Resultado and the offer to e-mail the file to the
    // accountant. A failure is told and leaves no file (an earlier one as it was); a stop
    // ("Cancelar") throws vk::sped::ExecucaoCancelada after dropping the file.
    // `anteriores` are the earlier periods' PIS/COFINS credits the month before carried;
    // `confirmaContribuicoes`, when set, keeps the credits to carry with the file.
    void GeraFile_PC_PVA(int versao, const QString& pasta, bool visualiza, bool creditoIcmsSt, bool gera0145,
                         const CreditosPc& anteriores = {});
    std::function<void(const QString& creditosATransportar)> confirmaContribuicoes;
    // The EFD ICMS/IPI file of the gathered period, or with `exportacaoContabil` the accountant's
    // reduced file (opening credits 0). As GeraFile_PC_PVA for the view, the critique, a failure
    // and a stop; `confirmaFiscal` keeps what goes with the file before it takes its name.
    // `anteriores` are the balances the month before carried (none in the export). Answers the
    // credits to carry ("1523.4|0|0", with the states' parts when any); empty when no file was written.
    QString GeraFile_FISCAL_PVA(int versao, const QString& pasta, bool visualiza, bool exportacaoContabil, bool creditoIcmsSt,
                                const vk::efd::CreditosAnteriores& anteriores);
    std::function<void(const QString& creditoATransportar)> confirmaFiscal;
    // The ICMS/IPI run state (block E accumulators, the inventory total).
    vk::efd::EstadoFiscal fiscal;
    // The consolidated EFD-Contribuições / EFD ICMS/IPI file of the listed files (one path a
    // line) in the folder, with this window's strip; the closing message in parametros.Resultado
    // and the offer to e-mail the file to the accountant. A failure (a listed file missing among
    // them) is told and leaves no file; a stop throws vk::sped::ExecucaoCancelada.
    void GeraFile_PC_PVA_Consolida(const QString& pasta, const QString& lista);
    void GeraFile_FISCAL_PVA_Consolida(const QString& pasta, const QString& lista);
    // The critique run before the file (the generation window's); true when nothing blocks it.
    std::function<bool()> critica;
    // The document writers the file calls (replaced by tests to make one fail).
    vk::efd::EscritoresDocumentos escritores = vk::efd::escritoresDocumentos();

    FaixaProgressoEfd* faixa;
    PainelDadosEfd* painel = nullptr;
    QPushButton* btnSair;

private:
    void FormCreate();
    // The grids shown modally (a run's view mode).
    void visualizaDados();
    // The user names a unit the installation lacks.
    static vk::efd::PerguntaUnidade perguntaUnidade();
    // The strip steps with the run, and so does the caller's progress.
    void acompanhaRun();
    void mostraFalha(const std::exception& e);
    void consolida(const QString& pasta, const QString& lista, bool fiscal);

    Contexto m_ctx;
    QVBoxLayout* m_corpo;
};
