#include "frmSintegraGerador.h"

#include <base/MesAnterior.h>
#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/MemTable.h>
#include <platform/ui/ModalDoor.h>
#include <taxfiles/sintegra/rules/ArquivoSintegra.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSintegraGerador::TfrmSintegraGerador(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TfrmSintegraGerador"));
    setWindowTitle(QStringLiteral("Gerador de dados Sintegra"));
    auto* corpo = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    corpo->addLayout(form);
    const auto data = [this](const char* nome) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    const auto edit = [this](const char* nome, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(max);
        return e;
    };
    edtdatafile = data("edtdatafile");
    edtDataIn = data("edtDataIn");
    edtDataFim = data("edtDataFim");
    edtLogr = edit("edtLogr", 34);
    edtNro = edit("edtNro", 5);
    edtCompl = edit("edtCompl", 22);
    edtcontato = edit("edtcontato", 28);
    edtfone = edit("edtfone", 20);
    EdtFax = edit("EdtFax", 20);
    edtFinalidade = new QComboBox(this);
    edtFinalidade->setObjectName(QStringLiteral("edtFinalidade"));
    edtFinalidade->addItems({QStringLiteral("1 - Normal"), QString::fromUtf8("2 - Retificação total"), QString::fromUtf8("3 - Retificação aditiva"),
                             QStringLiteral("5 - Desfazimento")});
    Registro_I_R = new QComboBox(this);
    Registro_I_R->setObjectName(QStringLiteral("Registro_I_R"));
    Registro_I_R->addItems({QStringLiteral("Registro I"), QStringLiteral("Registro R")});
    form->addRow(QStringLiteral("Data do arquivo:"), edtdatafile);
    form->addRow(QStringLiteral("Data inicial do processo"), edtDataIn);
    form->addRow(QStringLiteral("Data final do processo"), edtDataFim);
    form->addRow(QStringLiteral("Logradouro"), edtLogr);
    form->addRow(QString::fromUtf8("Número"), edtNro);
    form->addRow(QStringLiteral("Complemento"), edtCompl);
    form->addRow(QStringLiteral("Contato"), edtcontato);
    form->addRow(QStringLiteral("Telefone"), edtfone);
    form->addRow(QStringLiteral("Fax"), EdtFax);
    form->addRow(QStringLiteral("Finalidade"), edtFinalidade);
    chkNotas = new QCheckBox(QStringLiteral("Incluir notas de venda"), this);
    chkCompra = new QCheckBox(QStringLiteral("Incluir notas de compra"), this);
    chkCupom = new QCheckBox(QStringLiteral("Incluir cupom fiscal"), this);
    for (QCheckBox* c : {chkNotas, chkCompra, chkCupom}) {
        c->setChecked(true);
        form->addRow(QString(), c);
    }
    chkNotas->setObjectName(QStringLiteral("chkNotas"));
    chkCompra->setObjectName(QStringLiteral("chkCompra"));
    chkCupom->setObjectName(QStringLiteral("chkCupom"));
    form->addRow(QStringLiteral("Tipo de registro para cupom fiscal"), Registro_I_R);
    p1 = new QProgressBar(this);
    p2 = new QProgressBar(this);
    p3 = new QProgressBar(this);
    for (QProgressBar* p : {p1, p2, p3}) {
        p->setValue(0);
        corpo->addWidget(p);
    }
    auto* botoes = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Gera arquivo TXT para Sintegra"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    btnSair = new QPushButton(QStringLiteral("Sair "), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(SpeedButton1);
    botoes->addStretch(1);
    botoes->addWidget(btnSair);
    corpo->addLayout(botoes);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(1); });
    resize(620, 560);
    FormActivate();
}

void TfrmSintegraGerador::FormActivate()
{
    const QDate hoje = QDate::currentDate();
    edtdatafile->setDate(hoje);
    // The file declares a closed month: the previous calendar month, whole.
    const QDate mes = vk::inicioDoMesAnterior(hoje);
    edtDataIn->setDate(mes);
    edtDataFim->setDate(mes.addMonths(1).addDays(-1));
    ConfigGeralStore& c = m_ctx.configuracao();
    edtNro->setText(c.Busca_Valor_Referencia(QStringLiteral("Sintegra_edtNro")));
    edtcontato->setText(c.Busca_Valor_Referencia(QStringLiteral("Sintegra_edtContato")));
    edtCompl->setText(c.Busca_Valor_Referencia(QStringLiteral("Sintegra_edtComple")));
    vk::db::MemTable& emp = m_ctx.modGerencia().tblEmpresa;
    if (emp.Active() && !emp.IsEmpty()) {
        emp.First();
        edtLogr->setText(emp.FieldByName(QStringLiteral("ENDERECO")).AsString());
        edtfone->setText(emp.FieldByName(QStringLiteral("FONE1")).AsString());
        EdtFax->setText(emp.FieldByName(QStringLiteral("FAX")).AsString());
    }
}

bool TfrmSintegraGerador::SpeedButton1Click()
{
    if (edtDataIn->date() > edtDataFim->date()) {
        vk::ui::ShowMessage(QStringLiteral("A data inicial do processo é maior que a data final."));
        return false;
    }
    {
        Operacao op(m_ctx);
        op.aplicativo();
        ConfigGeralStore& c = m_ctx.configuracao();
        c.Grava_Valor_Referencia(QStringLiteral("Sintegra_edtNro"), edtNro->text());
        c.Grava_Valor_Referencia(QStringLiteral("Sintegra_edtContato"), edtcontato->text());
        c.Grava_Valor_Referencia(QStringLiteral("Sintegra_edtComple"), edtCompl->text());
        if (const vk::Gravacao g = op.commit(); !g) {
            vk::ui::ShowMessage(g.motivo());
            return false;
        }
    }
    vk::sintegra::PedidoSintegra p;
    p.inicio = edtDataIn->date();
    p.fim = edtDataFim->date();
    p.logradouro = edtLogr->text();
    p.numero = edtNro->text();
    p.complemento = edtCompl->text();
    p.contato = edtcontato->text();
    p.fone = edtfone->text();
    p.fax = EdtFax->text();
    p.finalidade = edtFinalidade->currentText().left(1);
    p.notas = chkNotas->isChecked();
    p.compras = chkCompra->isChecked();
    p.cupom = chkCupom->isChecked();
    p.registroR = Registro_I_R->currentIndex() == 1;
    vk::db::MemTable& emp = m_ctx.modGerencia().tblEmpresa;
    if (emp.Active() && !emp.IsEmpty()) {
        emp.First();
        // A column the company record of this installation does not carry reads empty.
        const auto col = [&emp](const char* n) {
            return emp.fieldIndex(QLatin1String(n)) >= 0 ? emp.FieldByName(QLatin1String(n)).AsString() : QString();
        };
        p.cnpj = col("CNPJ");
        p.ie = col("IE");
        p.nome = col("NOME");
        p.cidade = col("NOME_CID");
        if (p.cidade.isEmpty()) // the city of "CIDADE/UF"
            p.cidade = col("CIDADEUF").section(QLatin1Char('/'), 0, 0).section(QLatin1Char('-'), 0, 0).trimmed();
        p.uf = col("UF");
        p.bairro = col("BAIRRO");
        p.cep = col("CEP");
    }
    vk::sintegra::ArquivoGerado arquivo;
    try {
        m_ctx.modReceber().dtmConectBanco(true);
        TdtmNFE& fiscal = m_ctx.modNfe();
        fiscal.dtmConectBanco(true);
        // Simples Nacional (CRT 1): no own ICMS in the file, as in the EFD.
        p.simples = fiscal.RegimeTributacao(p.cnpj) == 1;
        // The activity the SPED settings declare: 0, industrial, is an IPI taxpayer.
        p.contribuinteIpi = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("s_p_c_Ind_ativ")).trimmed().startsWith(QLatin1Char('0'));
        arquivo = vk::sintegra::montaSintegra(m_ctx.modAplicativo(), m_ctx.modReceber(), fiscal, p);
    } catch (const std::exception&) {
        vk::ui::ShowMessage(QStringLiteral("Não foi possível ler os dados do período. Verifique a conexão com o banco de dados e tente novamente."));
        return false;
    }
    if (!arquivo.semNcm.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("O arquivo não foi gerado: produtos sem NCM no cadastro (o registro 75 exige o código). "
                                           "Informe o NCM destes produtos e gere novamente:\r\n") +
                            arquivo.semNcm.join(QStringLiteral("\r\n")));
        return false;
    }
    const QString pasta = QDir(PastaDoPrograma()).filePath(QStringLiteral("Sintegra"));
    m_ultimo = QDir::toNativeSeparators(QDir(pasta).filePath(vk::sintegra::nomeArquivoSintegra(p.inicio, p.fim)));
    if (const vk::Gravacao g = vk::sintegra::gravaArquivoSintegra(m_ultimo, arquivo.linhas); !g) {
        vk::ui::ShowMessage(g.motivo());
        return false;
    }
    for (QProgressBar* b : {p1, p2, p3}) b->setValue(b->maximum());
    QString msg = QStringLiteral("Arquivo gerado com sucesso, salvo em:\r\n") + m_ultimo;
    if (!arquivo.semCliente.isEmpty())
        msg += QStringLiteral("\r\nNotas sem cliente cadastrado, não incluídas: ") + arquivo.semCliente.join(QStringLiteral(", "));
    vk::ui::ShowMessage(msg);
    return true;
}
