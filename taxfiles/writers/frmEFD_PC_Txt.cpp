#include "frmEFD_PC_Txt.h"

#include "frmEFD_EnviarEmail.h"
#include <taxfiles/writers/rules/ConsolidacaoEfd.h>

#include <core/DialogosArquivo.h>
#include <core/ger_uteis.h>
#include <platform/db/MemTable.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEFD_PC_Txt::TFrmEFD_PC_Txt(const Contexto& ctx, TdtmSped& sped, QWidget* parent)
    : QDialog(parent), vk::sped::EscritorEfd(sped), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmEFD_PC_Txt"));
    setWindowTitle(QStringLiteral("Gerador do Arquivo Sped Fiscal e Sped Pis / Cofins"));
    m_corpo = new QVBoxLayout(this);
    faixa = new FaixaProgressoEfd(this);
    m_corpo->addWidget(faixa);
    m_corpo->addStretch(1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btnSair = new QPushButton(QStringLiteral("Fechar a Janela"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    rodape->addWidget(btnSair);
    m_corpo->addLayout(rodape);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    faixa->acompanha(*this);
    resize(900, 160);
    FormCreate();
}

void TFrmEFD_PC_Txt::FormCreate()
{
    // A run starts with no additional text, the exception lists empty, the expenses' ICMS shared
    // over the items and neither the stock block K nor the ST inventory.
    parametros.TextoAdicional.clear();
    parametros.memoCfopExcecaoPC.clear();
    parametros.s_p_c_ExcluiBC_C190.clear();
    parametros.IcmsRateioDespesas = true;
    parametros.GeraBlocoKEstoque = false;
    parametros.RotST = false;
}

void TFrmEFD_PC_Txt::mostraDados()
{
    if (!painel) {
        PainelDadosEfd::Conjuntos c;
        c.produtos = &registros.tblB_0200;
        c.participantes = &registros.tblB_0150;
        c.notas = &registros.tblB_C100;
        c.itens = &registros.tblB_C170;
        c.inventario = &registros.tblInventario;
        c.blocoK = &registros.tblBlocoK;
        c.bombas = &registros.tblBombas;
        c.lmc = &registros.tblMov_comb;
        c.reducoes = &registros.tbl_Ecf_Rdz;
        c.totalizadores = &registros.tbl_Ecf_Rdz_Tot;
        c.cupons = &registros.tbl_Ecf_CupomF;
        c.itensCupom = &registros.tbl_Ecf_Itens_CF;
        c.inventarioSt = &registros.tblInventarioIcmST;
        painel = new PainelDadosEfd(m_ctx, c, this);
        m_corpo->insertWidget(1, painel, 10);
    }
    painel->show();
    resize(1300, 700);
}

void TFrmEFD_PC_Txt::GeraFile_PC_PVA(int versao, const QString& pasta, bool visualiza, bool creditoIcmsSt, bool gera0145,
                                     const CreditosPc& anteriores)
{
    vk::efd::OpcoesContribuicoes o;
    o.versao = versao;
    o.pasta = vk::efd::pastaSaida(pasta);
    o.creditoIcmsSt = creditoIcmsSt;
    o.gera0145 = gera0145;
    o.escritores = escritores;
    o.anteriores = anteriores;
    o.confirma = confirmaContribuicoes;
    o.pergunta = perguntaUnidade();
    parametros.Resultado.clear();
    vk::efd::LancamentosDoPeriodo lancamentos(m_sped);
    try {
        vk::efd::preparaContribuicoes(*this, o, lancamentos);
        if (visualiza) {
            visualizaDados();
            return;
        }
        acompanhaRun();
        show();
        Porcento(QLatin1Char('Z'));
        if (critica && !critica()) {
            hide();
            return;
        }
        const QString caminho = vk::efd::escreveArquivoContribuicoes(*this, o, lancamentos);
        const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
        parametros.Resultado = vk::efd::mensagemFinalContribuicoes(
            estado, caminho, [&formato](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, formato); });
        hide();
        vk::efd::Enviar_email_Ctb(m_ctx, parentWidget(), parametros.EmailCtb, parametros.NomeEmpresa, caminho,
                                  QString::fromUtf8(vk::efd::kAssuntoEmailContribuicoes));
    } catch (const vk::sped::ExecucaoCancelada&) {
        AbandonaArquivo();
        hide();
        throw;
    } catch (const std::exception& e) {
        mostraFalha(e);
    }
}

vk::efd::PerguntaUnidade TFrmEFD_PC_Txt::perguntaUnidade()
{
    return [](const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString nome = vk::core::pedeTexto(QStringLiteral("Informe o nome da unidade de medida"), prompt, QString(), &ok);
        if (!ok) return std::nullopt;
        return nome;
    };
}

void TFrmEFD_PC_Txt::visualizaDados()
{
    registros.tblInventario.setIndexFieldNames(QStringLiteral("nom_mer"));
    registros.tblB_0200.setIndexFieldNames(QStringLiteral("desc_item"));
    registros.tblB_0150.setIndexFieldNames(QStringLiteral("nome"));
    registros.tblB_C100.setIndexFieldNames(QStringLiteral("num_doc_not"));
    mostraDados();
    setWindowState(Qt::WindowMaximized);
    vk::ui::execModal(*this);
}

void TFrmEFD_PC_Txt::acompanhaRun()
{
    const auto doChamador = progresso;
    faixa->reinicia();
    faixa->acompanha(*this);
    if (doChamador) {
        const auto daFaixa = progresso;
        progresso = [daFaixa, doChamador](QChar modo, int posicao, int linhas) {
            const bool segue = daFaixa(modo, posicao, linhas);
            return doChamador(modo, posicao, linhas) && segue;
        };
    }
}

void TFrmEFD_PC_Txt::mostraFalha(const std::exception& e)
{
    // The file is not written; the reason in the user's words (an engine failure comes as its
    // message for the user).
    AbandonaArquivo();
    hide();
    const QString texto = QString::fromUtf8("O arquivo não foi gerado: ") + QString::fromUtf8(e.what());
    // The run's result says it too, for the window's memo.
    parametros.Resultado = texto;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

QString TFrmEFD_PC_Txt::GeraFile_FISCAL_PVA(int versao, const QString& pasta, bool visualiza, bool exportacaoContabil,
                                            bool creditoIcmsSt, const vk::efd::CreditosAnteriores& anteriores)
{
    vk::efd::OpcoesFiscal o;
    o.versao = versao;
    o.pasta = vk::efd::pastaSaida(pasta);
    o.exportacaoContabil = exportacaoContabil;
    o.creditoIcmsSt = creditoIcmsSt;
    if (!exportacaoContabil) o.anteriores = anteriores;
    o.confirma = confirmaFiscal;
    o.pergunta = perguntaUnidade();
    parametros.Resultado.clear();
    vk::efd::LancamentosDoPeriodo lancamentos(m_sped);
    try {
        vk::efd::preparaFiscal(*this, fiscal, o, lancamentos);
        if (visualiza) {
            visualizaDados();
            return {};
        }
        acompanhaRun();
        show();
        Porcento(QLatin1Char('Z'));
        if (critica && !critica()) {
            hide();
            return {};
        }
        const QString caminho = vk::efd::escreveArquivoFiscal(*this, fiscal, o, lancamentos);
        const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
        parametros.Resultado = vk::efd::mensagemFinalFiscal(
            *this, fiscal, caminho, [&formato](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, formato); });
        hide();
        vk::efd::Enviar_email_Ctb(m_ctx, parentWidget(), parametros.EmailCtb, parametros.NomeEmpresa, caminho,
                                  QString::fromUtf8(exportacaoContabil ? vk::efd::kAssuntoEmailExportacaoContabil
                                                                       : vk::efd::kAssuntoEmailFiscal));
        return vk::efd::creditoATransportar(fiscal);
    } catch (const vk::sped::ExecucaoCancelada&) {
        AbandonaArquivo();
        hide();
        throw;
    } catch (const std::exception& e) {
        mostraFalha(e);
    }
    return {};
}

void TFrmEFD_PC_Txt::GeraFile_PC_PVA_Consolida(const QString& pasta, const QString& lista)
{
    consolida(pasta, lista, false);
}

void TFrmEFD_PC_Txt::GeraFile_FISCAL_PVA_Consolida(const QString& pasta, const QString& lista)
{
    consolida(pasta, lista, true);
}

void TFrmEFD_PC_Txt::consolida(const QString& pasta, const QString& lista, bool fiscal)
{
    parametros.Resultado.clear();
    try {
        acompanhaRun();
        show();
        const QString destino = vk::efd::pastaSaida(pasta);
        const QString caminho = fiscal ? vk::efd::GeraFile_FISCAL_PVA_Consolida(*this, destino, lista, QDate::currentDate())
                                       : vk::efd::GeraFile_PC_PVA_Consolida(*this, destino, lista, QDate::currentDate());
        parametros.Resultado = vk::efd::mensagemConsolidacao(caminho);
        hide();
        vk::efd::Enviar_email_Ctb(m_ctx, parentWidget(), parametros.EmailCtb, parametros.NomeEmpresa, caminho,
                                  QString::fromUtf8(fiscal ? vk::efd::kAssuntoEmailConsolidadoFiscal : vk::efd::kAssuntoEmailConsolidadoPC));
    } catch (const vk::sped::ExecucaoCancelada&) {
        hide();
        throw;
    } catch (const std::exception& e) {
        hide();
        parametros.Resultado.clear();
        const QString texto = QString::fromUtf8("O arquivo consolidado não foi gerado: ") + QString::fromUtf8(e.what());
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
        else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
    }
}
