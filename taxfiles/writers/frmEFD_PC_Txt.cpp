#include "frmEFD_PC_Txt.h"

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
