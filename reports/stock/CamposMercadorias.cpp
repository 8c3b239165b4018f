#include "CamposMercadorias.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vk::relatorios::mercadorias {

bool leCamposMercadorias(const CamposMercadorias& c, const QList<int>& departamentos, FiltroMercadorias& f,
                         const std::function<void(const QString&)>& avisa)
{
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    auto texto = [](QLineEdit* e) { return e->text().trimmed(); };
    auto escolhido = [&](QCheckBox* k, QComboBox* l) {
        if (!k->isChecked() || l->currentIndex() >= 0)
            return true;
        avisa(k->text() + u(": escolha um item da lista."));
        return false;
    };
    if (c.chkCodRed->isChecked()) {
        const auto c1 = inteiroDigitado(c.edtCod1->text());
        const auto c2 = inteiroDigitado(c.edtCod2->text());
        if (!c1 || !c2) {
            avisa(u("Código reduzido: informe os dois códigos em números inteiros."));
            return false;
        }
        f.codigos = std::pair{*c1, *c2};
    }
    if (c.chkNumero->isChecked())
        f.faixaBarras = std::pair{texto(c.edtCodBar), texto(c.edtBar2)};
    if (c.chkBarras->isChecked())
        f.barrasInicio = texto(c.edtcodbarras);
    if (c.chkDiferente->isChecked())
        f.barrasDiferente = texto(c.edtDiferente);
    if (c.chkNome->isChecked())
        f.nome = texto(c.edtNome).toUpper();
    if (c.chkDepartamento->isChecked()) {
        if (departamentos.isEmpty()) {
            avisa(u("Departamento: escolha ao menos um departamento."));
            return false;
        }
        f.departamentos = departamentos;
    }
    if (c.chkDepartComposta->isChecked())
        f.departamentoComposto = texto(c.edtNomeDepart).toUpper();
    if (!escolhido(c.chksetor, c.edtSetor) || !escolhido(c.chkFornecedor, c.edtFornecedor) || !escolhido(c.chkPiscofins, c.edtPis) ||
        !escolhido(c.chkIcmNfce, c.edtIcmNfce) || !escolhido(c.chkIcmNfe, c.edtIcmNfe))
        return false;
    if (c.chksetor->isChecked())
        f.setor = c.edtSetor->currentData().toString();
    if (c.chkFornecedor->isChecked())
        f.fornecedor = c.edtFornecedor->currentData().toInt();
    if (c.chkPiscofins->isChecked())
        f.pisCofins = c.edtPis->currentData().toInt();
    if (c.chkIcmNfce->isChecked())
        f.icmsNfce = c.edtIcmNfce->currentData().toInt();
    if (c.chkIcmNfe->isChecked())
        f.icmsNfe = c.edtIcmNfe->currentData().toInt();
    if (c.chkReferencia->isChecked())
        f.referencia = texto(c.edtReferencia);
    if (c.chkLocaliz->isChecked())
        f.localizacao = texto(c.edtLocaliz).toUpper();
    if (c.chkProEstoque->isChecked())
        f.produtoEstoque = c.rMarcados->isChecked();
    if (c.chkProAtivos->isChecked())
        f.ativos = c.rbAtivos->isChecked();
    return true;
}

} // namespace vk::relatorios::mercadorias
